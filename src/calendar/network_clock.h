#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "calendar/date_time.h"
#include "engine/core/timers.h"
#include "engine/net/http_client.h"

namespace eng {
class Clock;
class Events;
}  // namespace eng

// True for a server time between 2016 and 2100; anything else fails the sync.
bool isPlausibleNetworkTime(const calendar::DateTime& utc);

// The time the player cannot move by setting the phone's clock: read once per process from
// the Date header of a time server's answer, then advanced with the up-time counter.
class NetworkClock {
public:
    // The app-wide event sent once, at the successful sync: {"time": <syncTime as DateTime json>}.
    static constexpr const char* kSyncedEvent = "OnClockSynced";
    // As the time-source URL: the device clock serves as network time (offline play, tests).
    static constexpr const char* kDeviceSource = "device";
    // A time request still unanswered after this long counts as a network error, so that a
    // later sync() can try again.
    static constexpr int64_t kDefaultTimeoutMs = 15000;

    struct Options {
        std::string url;  // the time source; kDeviceSource for the device clock
        int64_t timeoutMs = kDefaultTimeoutMs;
    };

    // `clock` gives the up-time counter (and, for the device source, the device wall clock);
    // `timers` deliver the device source's answer on the next loop pass, as a network answer
    // would arrive.
    NetworkClock(eng::net::HttpClient& http, eng::Events& events, const eng::Clock& clock, eng::Timers& timers,
                 Options options);
    ~NetworkClock();
    NetworkClock(const NetworkClock&) = delete;
    NetworkClock& operator=(const NetworkClock&) = delete;

    // Starts a time request unless synced or one is outstanding.
    void sync();
    bool isSynced() const { return synced_; }
    bool isSyncing() const { return syncing_; }
    // syncTime advanced by the up-time passed since; nullopt before the sync.
    std::optional<calendar::DateTime> localTime() const;
    // localTime() as "%Y-%m-%d".
    std::optional<std::string> todayDate() const;
    const std::optional<calendar::DateTime>& syncTime() const { return syncTime_; }
    const Options& options() const { return options_; }

    // The clock of the process, which the calendar reads; null until start-up installs one.
    static NetworkClock* shared();
    static void setShared(NetworkClock* clock);

private:
    void onAnswer(const eng::net::Response& resp);
    void accept(const calendar::DateTime& utc);

    eng::net::HttpClient& http_;
    eng::Events& events_;
    const eng::Clock& clock_;
    eng::Timers& timers_;
    Options options_;
    bool synced_ = false;
    bool syncing_ = false;
    std::optional<calendar::DateTime> syncTime_;
    int64_t syncUptimeMs_ = 0;
    eng::net::RequestId request_ = 0;
    eng::TimerId deviceAnswer_ = 0;
};
