#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

class NetworkClock;
namespace eng {
class Engine;
}

namespace app {

struct StartUpOptions {
    std::string timeUrl;                // the network time source (empty: the build setting)
    std::optional<std::uint32_t> seed;  // repeatable randomness; else the time in seconds
    nlohmann::json launchNotification;  // the notification the app was launched from, or null
    std::string firstScene = "scene_main_menu";
    std::string adsFile;  // the simulated ad networks' behaviour (empty: res/ads.json)
    // How a first start's privacy question is answered: "ask" (the player), "accept", "decline".
    std::string consent = "ask";
};

// The game's start-up, once, in its fixed order, ending with the start event. The build
// settings and the command line's configuration values are in place before it. Returns the
// run's network clock.
std::unique_ptr<NetworkClock> startUp(eng::Engine& engine, const StartUpOptions& o);

}  // namespace app
