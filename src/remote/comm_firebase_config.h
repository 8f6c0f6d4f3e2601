#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"

// Firebase Remote Config over its REST fetch protocol: a POST of the fetch request (app
// instance id, app id, version …) answered with `entries` (texts) and `state`. The values
// and the time of the last fetch are kept in the documents directory, as the SDK keeps them.
namespace comm_firebase_config {

inline constexpr const char* kStoreFile = "firebaseRemoteConfig";
inline constexpr double kDefaultTtlHours = 4;
// Google Play services below this cannot run Firebase on Android.
inline constexpr long long kMinPlayServices = 9000000;

enum class FetchStatus { fetched, cached, failed };

// Configures the service (developer mode off). The fetch address, API key and app ids are
// build settings ("firebase" in res/settings.json); an empty address means no service.
void init();
// Fetches with a cache expiry of this source's `ParseTTL` hours; a fetch younger than that
// completes from the kept values without the network.
void refresh();
// The value of a key, from the service's text as JSON: empty text or null give `def`, a
// text that cannot begin a JSON value (a bare word) is returned as it stands.
nlohmann::json getVal(const std::string& key, const nlohmann::json& def);
// The reading of one service text.
nlohmann::json decodeValue(const std::string& text, const nlohmann::json& def);

// The installed Google Play services version: the device profile's, unless set here.
long long playServicesVersion();
void setPlayServicesVersion(std::optional<long long> version);

// Called after each counted completion (the main menu re-evaluates what depends on dates).
void setAfterCompletion(std::function<void()> fn);

std::shared_ptr<app_configuration::Source> source();
nlohmann::json dump();
void resetRun();

}  // namespace comm_firebase_config
