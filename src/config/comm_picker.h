#pragma once
#include <nlohmann/json.hpp>

// The weighted picker of network lists: a plain list is returned as it is; a list of pairs
// (threshold, choice) with ascending thresholds up to 100 gives the choice of the first pair
// whose threshold is at least a uniform draw from 1 to 100.
namespace comm_picker {

// With the draw given (tests).
nlohmann::json pick(const nlohmann::json& value, int draw);
// With a fresh draw; null when the thresholds end below the draw.
nlohmann::json pick(const nlohmann::json& value);

}  // namespace comm_picker
