#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace app {

// What the command line asks of a run of the game (the simulator's options included).
struct AppOptions {
    bool headless = false;
    bool virtualTime = false;
    bool demo = false;
    std::string device = "iphone8";
    std::string docsDir;
    std::string script;             // "-" for standard input
    std::vector<std::string> sets;  // REMOTE_NAME=JSON
    std::string timeUrl;
    std::string deviceTime;  // "YYYY-MM-DD HH:MM:SS", local
    float windowScale = 0;
    std::optional<std::uint32_t> seed;
    int verbosity = 0;                      // -1 --quiet (errors only), 1 --verbose (debug lines too)
    nlohmann::json launchNotification;      // --launch-notification, null when not given
    std::string adsFile;                    // the simulated ad networks' behaviour; empty: res/ads.json
    std::optional<long long> playServices;  // Google Play services version; else the device's
    std::string firebaseUrl;                // the Remote Config fetch address instead of the build settings'
    std::string parseUrl, parseAppId;       // the backend instead of the build settings'
    std::string resDir;                     // empty: NASMA_RES, else found beside the program
    std::string consent = "ask";            // how a first start's privacy question is answered
    bool help = false, version = false, listDevices = false;  // print and stop
};

// Parses the command line (getopt_long: --opt VALUE, --opt=VALUE, -- ends the options); on a bad
// option returns false with a one-line reason in `error`.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usageText();
int runApp(int argc, char** argv);

}  // namespace app
