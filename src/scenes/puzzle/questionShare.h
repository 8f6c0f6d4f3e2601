#pragma once
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

// Asking friends for help with the question: a share tab at the right edge of the question panel
// folds out a column of service buttons; a button posts a screenshot with the game's branded
// header, "Q.png", and an invitation with the store links through that service's app.
//
// The automation dump's "questionShare" field: tab {x, centre, enabled}, buttons [{service, x,
// centre, enabled}] top to bottom, and shareHeader (whether the branded header shows).
namespace questionShare {

inline constexpr const char* kPictureName = "Q.png";
inline constexpr float kTabSize = 88;
inline constexpr float kButtonHeight = 90;
inline constexpr float kButtonGap = 20;
inline constexpr int64_t kFoldMs = 400;
inline constexpr int64_t kTabShowMs = 500;
inline constexpr int64_t kTabShowDelayMs = 2000;
inline constexpr int64_t kShareDelayMs = 600;

// The services that get a button, top to bottom: facebook, twitter and instagram when installed,
// then whatsapp when installed and fewer than three came before.
std::vector<std::string> servicesShown();
// The text posted with the picture.
std::string shareText();

nlohmann::json dump();

// Makes this module the game's question-sharing service, with its dump field.
void install();

}  // namespace questionShare
