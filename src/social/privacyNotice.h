#pragma once
#include <string>
#include <nlohmann/json.hpp>

// The privacy notice behind the privacy link: the page at `privacyUrl` when it answers, else the
// copy that ships in the resources (privacy/nasma.html), so that the notice reads offline too.
namespace privacyNotice {

inline constexpr const char* kShippedCopy = "privacy/nasma.html";
inline constexpr int64_t kReachMs = 4000;

// Looks for the page, then opens it or the shipped copy.
void open();
// The shipped copy as a link.
std::string shippedLink();
// The dump's "privacyNotice": the last link opened and whether it was the shipped copy.
nlohmann::json dump();

}  // namespace privacyNotice
