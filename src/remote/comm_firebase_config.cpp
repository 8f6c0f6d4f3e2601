#include "remote/comm_firebase_config.h"
#include <cstring>
#include <random>
#include "config/build_settings.h"
#include "config/config.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "remote/remote_cache.h"
#include "remote/remote_http.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"

using nlohmann::json;

namespace comm_firebase_config {

namespace {

constexpr size_t kMaxBody = 4u << 20;

struct State {
    bool inited = false;
    std::string lastFetch;
    // Captured by a request and compared when its answer comes; a mismatch means the run was reset
    // meanwhile, and the answer is ignored.
    unsigned run = 0;
};
State& st() {
    static State s;
    return s;
}
std::optional<long long>& playOverride() {
    static std::optional<long long> v;
    return v;
}
std::function<void()>& afterCompletion() {
    static std::function<void()> fn;
    return fn;
}

// What the SDK keeps between runs: the instance id, the values and when they were fetched.
comm_datasaver::Store& kept() {
    static comm_datasaver::ModuleStore s(kStoreFile, false);
    return *s;
}

// Makes 32 random hex digits on first use and stores them, so later fetches present the same id. A
// stored id of another length is replaced.
std::string instanceId() {
    std::string id = kept().getAs<std::string>("appInstanceId", "");
    if (id.size() == 32) return id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    kept().set("appInstanceId", id);
    return id;
}

bool isiOS() { return comm_device::facts().isiOS; }

// Stores the source choice for the configuration, then calls the listener, which therefore already
// sees the new setting. A value that is not a text falls back to "firebase".
void complete(FetchStatus status) {
    // iOS counts only values that came; Android counts every completion.
    if (isiOS() && status == FetchStatus::failed) return;
    json src = getVal("configSrc", "firebase");
    app_settings::set(app_settings::configSrc, src.is_string() ? src : json("firebase"));
    if (afterCompletion()) afterCompletion()();
}

// Takes an answer of the fetch protocol; false when it is not one.
bool accept(const json& answer) {
    // Each refusal here and below returns before the store is touched, leaving the old entries and
    // their fetch time in place.
    if (!answer.is_object() || !answer.contains("state") || !answer["state"].is_string()) return false;
    std::string state = answer["state"];
    // Starting from the kept entries lets NO_CHANGE write them back as they were and renew just
    // the time.
    json entries = kept().get("entries", json::object());
    if (state == "UPDATE") {
        auto e = answer.find("entries");
        if (e == answer.end() || !e->is_object()) return false;
        entries = json::object();
        // Values are kept as texts, because getVal() ignores an entry of another type. A number 5
        // becomes "5" and decodeValue() turns it back into 5.
        for (auto& [k, v] : e->items()) entries[k] = v.is_string() ? v.get<std::string>() : v.dump();
    } else if (state == "EMPTY_CONFIG" || state == "NO_TEMPLATE") {
        // Both states mean there are no values: the map is emptied and getVal() then gives its
        // defaults.
        entries = json::object();
    } else if (state != "NO_CHANGE") {
        return false;
    }
    kept().set("entries", entries, true);
    // Reached for accepted answers alone, so after a failure the next refresh() is not held back
    // by a new time.
    kept().set("fetchedAtSec", app_context::wallSeconds());
    return true;
}

}  // namespace

void init() {
    // Developer mode stays off: the service's own fetch throttling applies.
    st().inited = true;
}

void refresh() {
    double ttl = remote_cache::ttlHours(getVal(remote_cache::kTtlKey, kDefaultTtlHours), kDefaultTtlHours,
                                        "comm_firebase_config");
    long long expirySec = static_cast<long long>(ttl * 3600);
    json at = kept().get("fetchedAtSec");
    // The stored time may be anything: compared without a subtraction that could overflow.
    const long long now = app_context::wallSeconds();
    if (at.is_number_integer() && at.get<long long>() <= now && at.get<long long>() > now - expirySec) {
        st().lastFetch = "cached";
        complete(FetchStatus::cached);
        return;
    }
    std::string url = build_settings::text("/firebase/fetchUrl");
    if (url.empty()) {
        st().lastFetch = "no service address";
        complete(FetchStatus::failed);
        return;
    }
    const auto& dev = app_context::device();
    const char* platform = isiOS() ? "ios" : "android";
    json body = {{"appInstanceId", instanceId()},
                 {"appInstanceIdToken", ""},
                 {"appId", build_settings::text(std::string("/firebase/appId/") + platform)},
                 {"appVersion", dev.appVersion},
                 {"packageName", build_settings::text("/packageId")},
                 {"sdkVersion", "nasma-rest-1"},
                 {"languageCode", "ar"},
                 {"platformVersion", platform}};
    eng::net::Request req;
    req.method = "POST";
    req.url = url;
    req.headers.add("Content-Type", "application/json");
    req.headers.add("Accept", "application/json");
    std::string key = build_settings::text("/firebase/apiKey");
    if (!key.empty()) req.headers.add("X-Goog-Api-Key", key);
    req.body = body.dump();
    unsigned run = st().run;
    remote_http::send(std::move(req), [run](const eng::net::Response& r) {
        if (run != st().run) return;
        bool ok = false;
        if (!r.ok) {
            st().lastFetch = "network error";
        } else if (r.status != 200) {
            st().lastFetch = "status " + std::to_string(r.status);
        } else {
            json j = r.body.size() <= kMaxBody ? eng::parseOutsideJson(r.body) : json();
            ok = accept(j);
            st().lastFetch = ok ? "ok" : "not a fetch answer";
        }
        if (!ok) eng::logLine("comm_firebase_config: fetch failed (" + st().lastFetch + "); the values stay");
        complete(ok ? FetchStatus::fetched : FetchStatus::failed);
    });
}

json decodeValue(const std::string& text, const json& def) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return def;
    json v = eng::parseOutsideJson(text);
    if (!v.is_discarded()) return v.is_null() ? def : v;
    // A text that cannot begin a JSON value is a bare word, kept as it stands; one that began a
    // value and broke off later is damage.
    char c = text[b];
    bool beginsValue = c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9');
    for (const char* lit : {"true", "false", "null"})
        if (text.compare(b, std::strlen(lit), lit) == 0) beginsValue = true;
    return beginsValue ? def : json(text);
}

json getVal(const std::string& key, const json& def) {
    json entries = kept().get("entries", json::object());
    auto it = entries.is_object() ? entries.find(key) : entries.end();
    // Covers a missing key and a stored `entries` that is not an object, for which `it` was set to
    // end().
    if (it == entries.end() || !it->is_string()) return def;
    return decodeValue(it->get<std::string>(), def);
}

long long playServicesVersion() {
    if (playOverride()) return *playOverride();
    return app_context::device().playServicesVersion;
}

void setPlayServicesVersion(std::optional<long long> v) { playOverride() = v; }

void setAfterCompletion(std::function<void()> fn) { afterCompletion() = std::move(fn); }

std::shared_ptr<app_configuration::Source> source() {
    static auto s = std::make_shared<remote_cache::ModuleSource>(&getVal, &refresh);
    return s;
}

json dump() {
    json at = kept().get("fetchedAtSec");
    std::optional<double> age;
    if (at.is_number_integer()) age = (double(app_context::wallSeconds()) - at.get<double>()) / 3600.0;
    return remote_cache::dumpWith({{"initialized", st().inited},
                                   {"playServices", playServicesVersion()},
                                   {"keys", kept().get("entries", json::object()).size()}},
                                  age, st().lastFetch);
}

// Resets the State alone; the Play services override and the listener are held outside it.
void resetRun() { remote_cache::newRun(st()); }

}  // namespace comm_firebase_config
