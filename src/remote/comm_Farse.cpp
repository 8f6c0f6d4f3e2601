#include "remote/comm_Farse.h"
#include <optional>
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "events/comm_eventRecorder.h"
#include "platform/comm_analytics.h"
#include "remote/remote_cache.h"
#include "remote/remote_http.h"
#include "storage/base64.h"
#include "storage/ioUtils.h"

using nlohmann::json;

namespace comm_Farse {

namespace {

// 4 MiB, 4194304 bytes; a longer body is not decoded and counts as one that does not decode.
constexpr size_t kMaxBody = 4u << 20;

struct State {
    std::string downloadLink;
    std::optional<json> copy;
    std::string lastFetch;
    // download() captures this number, and an answer that finds a different one is dropped, so a
    // request from before a reset cannot fill the new run's copy.
    unsigned run = 0;
};
State& st() {
    static State s;
    return s;
}

std::optional<json> decode(std::string_view body) {
    auto plain = base64::decodeEncrypt(body);
    if (!plain) return std::nullopt;
    json j = eng::parseOutsideJson(*plain);
    if (!j.is_object()) return std::nullopt;
    return j;
}

void loadFile() {
    auto text = ioUtils::readFile(kCacheFile);
    if (!text) return;
    if (auto j = decode(*text)) st().copy = std::move(*j);
    else eng::logLine("comm_Farse: " + std::string(kCacheFile) + " does not decode; using the defaults");
}

void download() {
    comm_analytics::report("Farse", "Download", "start");
    eng::net::Request req;
    req.url = st().downloadLink;
    unsigned run = st().run;
    remote_http::send(std::move(req), [run](const eng::net::Response& r) {
        State& s = st();
        if (run != s.run) return;
        if (!r.ok || r.status >= 400) {
            comm_analytics::report("Farse", "Download", "erorr");
            s.lastFetch = r.ok ? "status " + std::to_string(r.status) : "network error";
            eng::logLine("comm_Farse: download failed: " + (r.ok ? s.lastFetch : r.error));
            return;
        }
        comm_analytics::report("Farse", "Download", "success");
        auto obj = r.body.size() <= kMaxBody ? decode(r.body) : std::nullopt;
        if (!obj) {
            s.lastFetch = "does not decode";
            eng::logLine("comm_Farse: the downloaded file does not decode; nothing stored");
            return;
        }
        s.copy = std::move(*obj);
        if (!ioUtils::writeToFile(r.body, kCacheFile))
            eng::logLine("comm_Farse: cannot write " + std::string(kCacheFile));
        comm_eventRecorder::record(kRefreshMark);
        s.lastFetch = "ok";
    });
}

}  // namespace

void init(const std::string& link) { st().downloadLink = link; }
const std::string& downloadLink() { return st().downloadLink; }

void refresh() {
    State& s = st();
    // The copy carries its own expiry. Before one is in memory the default of 2 hours decides.
    double ttl = s.copy ? remote_cache::ttlHours(getVal(remote_cache::kTtlKey, kDefaultTtlHours), kDefaultTtlHours,
                                                 "comm_Farse")
                        : kDefaultTtlHours;
    bool linked = !s.downloadLink.empty() && s.downloadLink != app_configuration::kNone;
    if (linked && remote_cache::isStale(kRefreshMark, ttl)) {
        download();
        return;
    }
    if (!linked) eng::logLine("comm_Farse: no download link; reading the earlier file");
    // A copy already in memory is kept, so repeated calls do not read the file again.
    if (!s.copy) loadFile();
}

json getVal(const std::string& key, const json& def) {
    const auto& copy = st().copy;
    if (!copy) return def;
    auto it = copy->find(key);
    // false counts as not set, whereas 0 and an empty text are returned as values.
    if (it == copy->end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) return def;
    return *it;
}

std::shared_ptr<app_configuration::Source> source() {
    static auto s = std::make_shared<remote_cache::ModuleSource>(&getVal, &refresh);
    return s;
}

json dump() {
    return remote_cache::dumpWith({{"link", st().downloadLink}, {"loaded", st().copy.has_value()}},
                                  remote_cache::ageHours(kRefreshMark), st().lastFetch);
}

void resetRun() { remote_cache::newRun(st()); }

}  // namespace comm_Farse
