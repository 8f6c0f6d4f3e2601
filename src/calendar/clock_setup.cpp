/*
 * Chooses the time source, builds the network clock on the engine's parts and publishes it through
 * NetworkClock::shared(), where the busy probe and the state dump look it up on each call.
 */
#include "calendar/clock_setup.h"
#include "calendar/ramadan.h"
#include "config/build_settings.h"
#include "engine/core/engine.h"

namespace calendar {

std::string timeSourceUrl(const std::string& commandLineUrl) {
    if (!commandLineUrl.empty()) return commandLineUrl;
    return build_settings::text("/timeSource");
}

// parseIso yields a reading without a zone, so toEpochMs interprets it in the system's time zone.
std::optional<int64_t> deviceTimeToEpochMs(std::string_view localText) {
    auto t = DateTime::parseIso(localText);
    if (!t) return std::nullopt;
    return t->toEpochMs();
}

std::unique_ptr<NetworkClock> makeNetworkClock(eng::Engine& engine, eng::net::HttpClient& http,
                                               const std::string& commandLineUrl) {
    NetworkClock::Options opts;
    opts.url = timeSourceUrl(commandLineUrl);
    auto clock = std::make_unique<NetworkClock>(http, engine.events(), engine.clock(), engine.timers(), opts);
    // shared() receives a plain pointer; ownership goes to the caller with the returned
    // unique_ptr, which must be kept for as long as the clock is wanted.
    NetworkClock::setShared(clock.get());
    // `settle` also waits for the device source's answer, which is no network request. Through
    // shared(), so the probe stays harmless once this clock is gone.
    engine.addBusyProbe([] {
        NetworkClock* c = NetworkClock::shared();
        return c && c->isSyncing() ? 1 : 0;
    });
    return clock;
}

// Works without a clock too: synced is then false, and a missing time or day appears as null, so
// the keys stay the same.
nlohmann::json clockDump() {
    NetworkClock* clock = NetworkClock::shared();
    std::optional<DateTime> now = clock ? clock->localTime() : std::nullopt;
    std::optional<int> day = ramadan::peekDay();
    return {
        {"synced", clock && clock->isSynced()},
        {"localTime", now ? nlohmann::json(now->format("%Y-%m-%d %H:%M:%S")) : nlohmann::json()},
        {"ramadanDay", day ? nlohmann::json(*day) : nlohmann::json()},
        {"ramadanMode", ramadan::peekRamadanMode()},
    };
}

}  // namespace calendar
