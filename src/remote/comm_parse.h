#pragma once
#include <string>
#include <nlohmann/json.hpp>

// The backend's connection set-up and the registration of this installation for push.
namespace comm_parse {

// On its first call: reads `parseUrl`, `parseAppId` and `parseRestKey` through the
// configuration (the build settings behind them) and connects parse_mod_wrapper.
void init();
// "release_" + the app version with "." as "_" (1.2.3 gives release_1_2_3).
std::string channelName(const std::string& version);
// Registers this installation for push under the release channel: iOS only. Refuses, with a
// log line and nothing else, in the simulator, on Android and before init(). Returns whether
// the registration was sent.
bool registerInstallation(const nlohmann::json& pushData);

void resetRun();

}  // namespace comm_parse
