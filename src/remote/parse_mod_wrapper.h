#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"

// The game's Parse backend over its REST interface: the `config` object as a configuration
// source (cached in "parseConf2"), and the records the prize draw creates and updates.
namespace parse_mod_wrapper {

inline constexpr const char* kCacheFile = "parseConf2";
inline constexpr const char* kRefreshMark = "PARSE_LAST_REFRESH";
inline constexpr double kDefaultTtlHours = 4;
inline constexpr const char* kPrefixIos = "nasmaIos_";
inline constexpr const char* kPrefixAndroid = "nasmaAnd_";

// How a request ended at the HTTP level; absent on a network failure.
struct Details {
    bool isError = false;  // the server answered with a status of 400 or above
    int status = 0;
};

// `success` is false only on a network failure (then `body` is {"error":"network error"} and
// `details` is absent). `body` is the answer decoded from JSON, absent when it is not JSON.
// The HTTP status is not judged here: a Parse error answer ({"code","error"}) arrives with
// `success` set and a body without "objectId".
using ResultHandler =
    std::function<void(bool success, const std::optional<nlohmann::json>& body, const std::optional<Details>& details)>;

// The connection: base URL (paths are appended), application id and REST key. Only the first
// call has an effect.
void init(const std::string& baseUrl, const std::string& appId, const std::string& restKey);
bool initialized();

// GET /config. An answer holding a `params` object becomes the cache (memory and file) and
// `completion` is called; any other answer changes nothing.
void fetch(std::function<void()> completion);
// fetch() when the cache is stale, recording the refresh mark on success.
void refresh();
// "nasmaIos_"/"nasmaAnd_" + key, then key, in the cache; absent or null falls through to `def`.
// A stored false is false.
nlohmann::json getVal(const std::string& key, const nlohmann::json& def);

// POST /classes/NAME with the record as the body.
void sendObject(const std::string& className, const nlohmann::json& record, ResultHandler handler);
// PUT /classes/NAME/ID with the record as the body.
void updateObject(const std::string& className, const std::string& objectId, const nlohmann::json& record,
                  ResultHandler handler);
// Any REST call under the base URL (`body` null: none), with the backend's headers and the
// account's session when there is one.
void request(const std::string& method, const std::string& path, const nlohmann::json& body, ResultHandler handler);
// The same with the given session instead (empty: none), for signing up and restoring.
void requestAs(const std::string& sessionToken, const std::string& method, const std::string& path,
               const nlohmann::json& body, ResultHandler handler);
// The account's session, sent with every request() from now on (empty: none). Never logged.
void setSessionToken(const std::string& token);

// The source the configuration module reads through.
std::shared_ptr<app_configuration::Source> source();

// For the dump: whether init ran, the cache's key count and age, the last fetch's outcome.
nlohmann::json dump();
// Forgets the connection, the memory copy and the outcome (a new run); answers still on the
// way are dropped.
void resetRun();

}  // namespace parse_mod_wrapper
