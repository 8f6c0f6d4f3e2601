/*
 * Opens a web page in the browser, or a local copy when the page cannot be had. open() sends a
 * short HEAD request, and the answer decides which link goes to openLink(); a setting that is no
 * http link skips the request. One shared State remembers the last link and blocks a second look
 * while one is running.
 */
#include "social/privacyNotice.h"
#include "config/app_configuration.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "social/Browser.h"

namespace privacyNotice {

namespace {

struct State {
    std::string opened;
    bool shipped = false, looking = false;
};
State& st() {
    static State s;
    return s;
}

void openLink(const std::string& link, bool shipped) {
    // Cleared on either way out of a look; left set, it would make later calls of open() return at
    // once.
    st().looking = false;
    st().opened = link;
    st().shipped = shipped;
    Browser::openURL(link);
}

[[maybe_unused]] const bool registered =
    (eng::Automation::instance().addDumpField("privacyNotice", [] { return dump(); }), true);

}  // namespace

std::string shippedLink() { return "file://" + eng::joinPath(eng::dirs().res, kShippedCopy); }

void open() {
    namespace cfg = app_configuration;
    const std::string url = cfg::getString(cfg::privacyUrl);
    if (!eng::hasEngine() || st().looking) return;
    if (url.empty() || url == cfg::kNone || url.rfind("http", 0) != 0) {
        openLink(shippedLink(), true);
        return;
    }
    // A quick look first: a page that does not answer would leave the player an error page.
    st().looking = true;
    eng::net::Request r;
    r.method = "HEAD";
    r.url = url;
    r.keepBody = false;
    r.connectTimeoutMs = r.timeoutMs = kReachMs;
    eng::engine().http().send(r, [url](const eng::net::Response& res) {
        // A 204 or a 302 counts as reached; a 404, or a failed request whatever its status, leads
        // to the shipped copy.
        const bool reached = res.ok && res.status >= 200 && res.status < 400;
        if (!reached) eng::logLine("privacy notice: " + url + " does not answer; the shipped copy instead");
        openLink(reached ? url : shippedLink(), !reached);
    });
}

nlohmann::json dump() {
    return {{"opened", st().opened.empty() ? nlohmann::json() : nlohmann::json(st().opened)},
            {"shipped", st().shipped},
            {"looking", st().looking}};
}

}  // namespace privacyNotice
