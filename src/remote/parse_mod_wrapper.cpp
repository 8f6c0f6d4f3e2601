/*
 * Sends REST calls with the backend's headers and keeps the downloaded configuration in memory and
 * in a file. Requests pass through requestAs, which turns the HTTP answer into the handler's three
 * arguments; request adds the stored session, and fetch, sendObject and updateObject build on it.
 * getVal reads the cache, which is loaded from the file on first use and replaced by fetch. init
 * has to come before the first request, since the URL and headers are taken from the shared State
 * when a request is built.
 */
#include "remote/parse_mod_wrapper.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "events/comm_eventRecorder.h"
#include "platform/comm_device.h"
#include "remote/remote_cache.h"
#include "remote/remote_http.h"
#include "storage/base64.h"
#include "storage/ioUtils.h"
#include <cctype>

using nlohmann::json;

namespace parse_mod_wrapper {

namespace {

// The hook sits in its own static and not in State, so resetRun does not clear it.
std::function<void()>& afterRefresh() {
    static std::function<void()> fn;
    return fn;
}

// Answers larger than this are damage, not configuration.
constexpr size_t kMaxBody = 4u << 20;

struct State {
    bool inited = false;
    std::string baseUrl, appId, restKey, sessionToken;
    std::optional<json> cache;  // loaded from the file on first use
    std::string lastFetch;      // "", "ok", or why it changed nothing
    unsigned run = 0;           // answers of an earlier run are dropped
};
State& st() {
    static State s;
    return s;
}

json& cache() {
    State& s = st();
    if (!s.cache) {
        // Set before the file is read, so a missing or undecodable file leaves a usable empty
        // cache and is not read again in this run.
        s.cache = json::object();
        if (auto text = ioUtils::readFile(kCacheFile)) {
            auto plain = base64::decodeEncrypt(*text);
            json j = plain ? eng::parseOutsideJson(*plain) : json();
            if (j.is_object()) s.cache = std::move(j);
            else eng::logLine("parse_mod_wrapper: " + std::string(kCacheFile) + " does not decode; starting empty");
        }
    }
    return *s.cache;
}

std::string urlFor(const std::string& path) {
    std::string base = st().baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

// Class names and object ids go into the path: only Parse's own alphabet, so a stored id can
// never lead the request elsewhere.
bool safeSegment(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// Returns true when the call must stop. The handler, if there is one, has then been called
// already, before the caller returns, so the caller must neither send nor call it again.
bool refuseUnsafe(const std::string& className, const std::string& objectId, const ResultHandler& handler) {
    if (safeSegment(className) && (objectId.empty() || safeSegment(objectId))) return false;
    eng::logLine("parse_mod_wrapper: refusing a class name or object id outside [A-Za-z0-9_]");
    if (handler) handler(false, json{{"error", "invalid object id"}}, std::nullopt);
    return true;
}

}  // namespace

void init(const std::string& baseUrl, const std::string& appId, const std::string& restKey) {
    State& s = st();
    if (s.inited) return;
    s.inited = true;
    s.baseUrl = baseUrl;
    s.appId = appId;
    s.restKey = restKey;
}

bool initialized() { return st().inited; }

void setSessionToken(const std::string& token) { st().sessionToken = token; }

void request(const std::string& method, const std::string& path, const json& body, ResultHandler handler) {
    requestAs(st().sessionToken, method, path, body, std::move(handler));
}

void requestAs(const std::string& sessionToken, const std::string& method, const std::string& path, const json& body,
               ResultHandler handler) {
    eng::net::Request req;
    req.method = method;
    req.url = urlFor(path);
    req.headers.add("X-Parse-Application-Id", st().appId);
    req.headers.add("X-Parse-REST-API-Key", st().restKey);
    req.headers.add("Content-Type", "application/json");
    req.headers.add("Accept", "application/json");
    if (!sessionToken.empty()) req.headers.add("X-Parse-Session-Token", sessionToken);
    // A null body sends none, as for fetch's GET. The replace handler substitutes invalid UTF-8,
    // on which dump would otherwise throw.
    if (!body.is_null()) req.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    // Copied now and compared when the answer comes: a request sent in run 0 and answered after
    // resetRun finds 1 and does not reach its handler.
    unsigned run = st().run;
    remote_http::send(std::move(req), [run, handler = std::move(handler), method, path](const eng::net::Response& r) {
        if (run != st().run || !handler) return;
        if (!r.ok) {
            eng::logLine("parse_mod_wrapper: " + method + " " + path + " failed: " + r.error);
            handler(false, json{{"error", "network error"}}, std::nullopt);
            return;
        }
        // Stays absent for a body that is too large or not JSON; the handler still gets `success`
        // true and has to check the body and the status itself.
        std::optional<json> decoded;
        if (r.body.size() <= kMaxBody) {
            // Nested past the limit reads as no JSON: writing it back to the cache would recurse.
            json j = eng::parseOutsideJson(r.body);
            if (!j.is_discarded()) decoded = std::move(j);
        }
        handler(true, decoded, Details{r.status >= 400, r.status});
    });
}

// `completion` runs only after a usable answer has replaced the cache. Each failure returns early,
// notes its reason in lastFetch and keeps the old values.
void fetch(std::function<void()> completion) {
    request("GET", "/config", nullptr,
            [completion = std::move(completion)](bool ok, const std::optional<json>& body,
                                                 const std::optional<Details>& d) {
                State& s = st();
                if (!ok) {
                    s.lastFetch = "network error";
                    return;
                }
                if (!body) {
                    s.lastFetch = "not JSON (status " + std::to_string(d ? d->status : 0) + ")";
                    eng::logLine("parse_mod_wrapper: the config answer is not JSON; the cache stays");
                    return;
                }
                auto p = body->find("params");
                if (!body->is_object() || p == body->end() || !p->is_object()) {
                    s.lastFetch = "no params (status " + std::to_string(d ? d->status : 0) + ")";
                    eng::logLine("parse_mod_wrapper: the config answer holds no params object; the cache stays");
                    return;
                }
                // Memory first, then the file: if the write fails, the new values still serve this
                // run and the fetch counts as "ok".
                s.cache = *p;
                if (!ioUtils::writeToFile(
                        base64::encodeEncrypt(p->dump(-1, ' ', false, json::error_handler_t::replace)), kCacheFile))
                    eng::logLine("parse_mod_wrapper: cannot write " + std::string(kCacheFile));
                s.lastFetch = "ok";
                if (completion) completion();
            });
}

void refresh() {
    // The period comes from the cache itself, so the backend can change it, even per platform
    // through the prefixed key. With the default of 4 hours a copy 3.5 hours old stays and one 5
    // hours old is fetched again.
    double ttl = remote_cache::ttlHours(getVal(remote_cache::kTtlKey, kDefaultTtlHours), kDefaultTtlHours,
                                        "parse_mod_wrapper");
    if (!remote_cache::isStale(kRefreshMark, ttl)) {
        eng::logLine("APP_CONF: up to date.");
        return;
    }
    fetch([] {
        // Marked only on success, so after a failed fetch the next refresh() tries again. The hook
        // runs once the cache is replaced and can read the new values.
        comm_eventRecorder::record(kRefreshMark);
        if (afterRefresh()) afterRefresh()();
    });
}

void setAfterRefresh(std::function<void()> fn) { afterRefresh() = std::move(fn); }

json getVal(const std::string& key, const json& def) {
    const json& c = cache();
    std::string prefixed = (comm_device::facts().isiOS ? kPrefixIos : kPrefixAndroid) + key;
    // The platform's value wins: with "nasmaIos_x" at 5 and "x" at 3, iOS reads 5 and other
    // devices 3, unless they find "nasmaAnd_x".
    for (const std::string& k : {prefixed, key}) {
        auto it = c.find(k);
        if (it != c.end() && !it->is_null()) return *it;
    }
    return def;
}

void sendObject(const std::string& className, const json& record, ResultHandler handler) {
    if (refuseUnsafe(className, "", handler)) return;
    request("POST", "/classes/" + className, record, std::move(handler));
}

void updateObject(const std::string& className, const std::string& objectId, const json& record,
                  ResultHandler handler) {
    // refuseUnsafe lets an empty id pass for sendObject's sake, so "-", which is outside the
    // alphabet, takes its place here and forces the refusal. Otherwise the PUT would go out with
    // no id in its path.
    if (refuseUnsafe(className, objectId.empty() ? "-" : objectId, handler)) return;
    request("PUT", "/classes/" + className + "/" + objectId, record, std::move(handler));
}

std::shared_ptr<app_configuration::Source> source() {
    static auto s = std::make_shared<remote_cache::ModuleSource>(&getVal, &refresh);
    return s;
}

json dump() {
    return remote_cache::dumpWith({{"initialized", st().inited}, {"keys", cache().size()}},
                                  remote_cache::ageHours(kRefreshMark), st().lastFetch);
}

// The file and the refresh mark stay, so the next getVal loads the saved copy again.
void resetRun() { remote_cache::newRun(st()); }

}  // namespace parse_mod_wrapper
