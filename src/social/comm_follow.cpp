/*
 * Picks one social network to follow, from the configured links and the installed apps, and
 * remembers it so that link and name agree.
 */
#include "social/comm_follow.h"
#include <array>
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "social/ShareNetwork.h"

namespace comm_follow {

namespace {

struct Network {
    const char* service;
    const char* shownName;
};
// The order of `followUsLinks`.
constexpr std::array<Network, 3> kNetworks = {{
    {"instagram", "إنستغرام"},
    {"twitter", "تويتر"},
    {"facebook", "فيسبوك"},
}};

struct Choice {
    std::string link;
    std::string name;
};
std::optional<Choice>& chosen() {
    static std::optional<Choice> c;
    return c;
}

// The i-th link, or nothing when it is missing, not a text, empty or "xxx".
std::optional<std::string> linkAt(size_t i) {
    nlohmann::json links = app_configuration::get(app_configuration::followUsLinks);
    if (!links.is_array() || i >= links.size() || !links[i].is_string()) return std::nullopt;
    std::string s = links[i].get<std::string>();
    if (s.empty() || s == app_configuration::kNone) return std::nullopt;
    return s;
}

}  // namespace

std::optional<std::string> getMyNetworkLink() {
    // A choice is kept until reset(); when none was found, the next call searches again.
    if (!chosen()) {
        for (size_t i = 0; i < kNetworks.size(); ++i) {
            // Facebook counts as installed, so, standing last, it is the fallback when the other
            // two are passed over.
            if (!ShareNetwork(kNetworks[i].service).isInstalled()) continue;
            if (auto link = linkAt(i)) {
                chosen() = Choice{*link, kNetworks[i].shownName};
                break;
            }
        }
    }
    if (!chosen()) return std::nullopt;
    return chosen()->link;
}

// Does no choosing itself: it gives nothing until getMyNetworkLink() has found a network.
std::optional<std::string> getMyNetworkName() {
    if (!chosen()) return std::nullopt;
    return chosen()->name;
}

std::string getInstagramLink() {
    // Index 0 is Instagram's place in kNetworks.
    if (ShareNetwork::appInstalled("instagram"))
        if (auto link = linkAt(0)) return *link;
    return build_settings::text("/links/instagramPage");
}

void reset() { chosen().reset(); }

}  // namespace comm_follow
