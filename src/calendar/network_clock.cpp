/*
 * Obtains the time once, then derives later readings from it without asking again. sync() starts
 * either a network request, whose answer passes the checks in onAnswer(), or a timer that reads
 * the device clock; both paths end in accept(). That stores the reading together with the up-time
 * of the same moment, and localTime() and todayDate() build on this pair. A failed attempt leaves
 * the clock unsynced until another sync() succeeds.
 */
#include "calendar/network_clock.h"
#include "engine/core/clock.h"
#include "engine/core/events.h"
#include "engine/core/log.h"

using calendar::DateTime;

namespace {
NetworkClock* g_shared = nullptr;
}

NetworkClock* NetworkClock::shared() { return g_shared; }
void NetworkClock::setShared(NetworkClock* clock) { g_shared = clock; }

NetworkClock::NetworkClock(eng::net::HttpClient& http, eng::Events& events, const eng::Clock& clock,
                           eng::Timers& timers, Options options)
    : http_(http), events_(events), clock_(clock), timers_(timers), options_(std::move(options)) {}

NetworkClock::~NetworkClock() {
    // Both callbacks capture this, so a pending one must not outlive the object. An id of 0 means
    // nothing is pending.
    if (request_) http_.cancel(request_);
    if (deviceAnswer_) timers_.cancel(deviceAnswer_);
    if (g_shared == this) g_shared = nullptr;
}

void NetworkClock::sync() {
    if (synced_ || syncing_) return;
    syncing_ = true;
    if (options_.url == kDeviceSource) {
        deviceAnswer_ = timers_.after(0, [this] {
            deviceAnswer_ = 0;
            syncing_ = false;
            accept(DateTime::fromEpochMs(clock_.wallMs()));
        });
        return;
    }
    eng::net::Request req;
    req.url = options_.url;
    req.timeoutMs = options_.timeoutMs;
    req.connectTimeoutMs = options_.timeoutMs;
    req.keepBody = false;  // only the Date header matters
    request_ = http_.send(std::move(req), [this](const eng::net::Response& resp) { onAnswer(resp); });
}

bool isPlausibleNetworkTime(const DateTime& utc) {
    // Before this game existed, or generations ahead: a broken or hostile server.
    static const DateTime earliest = *DateTime::fromFields(2016, 1, 1, 0, 0, 0, 0, true);
    static const DateTime latest = *DateTime::fromFields(2100, 1, 1, 0, 0, 0, 0, true);
    return utc >= earliest && utc < latest;
}

void NetworkClock::onAnswer(const eng::net::Response& resp) {
    // Cleared before the checks, so that each early return below leaves the clock ready for
    // another sync().
    request_ = 0;
    syncing_ = false;
    if (!resp.ok) {
        eng::logError("NetworkClock", "Sync Network error!");
        if (!resp.error.empty()) eng::logError("NetworkClock", resp.error);
        return;
    }
    // Any answer with a Date header will do, whatever its status.
    auto header = resp.headers.get("Date");
    std::optional<DateTime> utc;
    if (header) utc = DateTime::parseHttpDate(*header);
    if (!utc) {
        eng::logWarning("", "dateString is NIL !!!");
        return;
    }
    if (!isPlausibleNetworkTime(*utc)) {
        eng::logLine("NetworkClock: the server's date " + *header + " is not believable, not synced");
        return;
    }
    accept(*utc);
}

// The reading and its up-time are stored before the event goes out, so a listener can already call
// localTime().
void NetworkClock::accept(const DateTime& utc) {
    syncTime_ = utc.toLocal();
    synced_ = true;
    syncUptimeMs_ = clock_.uptimeMs();
    eng::logInfo("NetworkClock", "synced at " + syncTime_->format("%Y-%m-%d %H:%M:%S"));
    events_.dispatch(kSyncedEvent, {{"name", kSyncedEvent}, {"time", syncTime_->toJson()}});
}

std::optional<DateTime> NetworkClock::localTime() const {
    if (!synced_) return std::nullopt;
    DateTime now = syncTime_->copy();
    // Milliseconds become microsecond ticks: 90,000 ms of up-time give 90,000,000 ticks, a minute
    // and a half. A zone change after the sync does not show, as the conversion to local time was
    // done once.
    now.add(calendar::Span::fromTicks((clock_.uptimeMs() - syncUptimeMs_) * 1000));
    return now;
}

std::optional<std::string> NetworkClock::todayDate() const {
    auto now = localTime();
    if (!now) return std::nullopt;
    return now->format("%Y-%m-%d");
}
