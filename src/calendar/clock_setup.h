#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>
#include "calendar/network_clock.h"

namespace eng {
class Engine;
}

// How the simulator's start-up puts the network clock together.
namespace calendar {

// The time source: the command line's URL (or "device") when given, else the build setting.
std::string timeSourceUrl(const std::string& commandLineUrl = "");
// A local "YYYY-MM-DD HH:MM:SS" (seconds optional) as epoch milliseconds for the device clock
// to start at; nullopt when the text is not such a time.
std::optional<int64_t> deviceTimeToEpochMs(std::string_view localText);
// The clock of the process on the engine's events, timers and clock; it becomes
// NetworkClock::shared() until it is destroyed, and counts as outstanding work while syncing.
std::unique_ptr<NetworkClock> makeNetworkClock(eng::Engine& engine, eng::net::HttpClient& http,
                                               const std::string& commandLineUrl = "");
// The clock's part of the state dump: synced, local time, Ramadan day and mode. Stores nothing.
nlohmann::json clockDump();

}  // namespace calendar
