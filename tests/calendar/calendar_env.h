#pragma once
// What the calendar tests share: a chosen time zone, a virtual device clock, a fresh documents
// directory with default settings and configuration, and a network clock to sync.
#include <gtest/gtest.h>
#include <time.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "engine/core/clock.h"
#include "engine/core/events.h"
#include "engine/core/timers.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

namespace caltest {

// Sets TZ for the scope of a test and puts the old zone back after it.
class ZoneScope {
public:
    explicit ZoneScope(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

// Epoch ms of a local wall-clock time in the current zone, straight from the C library.
inline int64_t localToEpochMs(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(::mktime(&tm)) * 1000;
}

// The HTTP Date header of an epoch time, straight from the C library.
inline std::string httpDate(int64_t epochMs) {
    time_t t = static_cast<time_t>(epochMs / 1000);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

// The built-in start, which the tests of the day arithmetic give as the configured one (without
// one the shipped calendar's Ramadan counts).
inline constexpr const char* kStart2017 = R"("27 May 2017 00:00:01")";

// A device and a fresh install: the virtual clock, a profile, an empty documents directory,
// default configuration; `set` gives configuration values by remote name.
class DeviceEnv {
public:
    explicit DeviceEnv(std::string platform = "ios", int64_t wallMs = 1500000000000) : clock(wallMs), timers(clock) {
        profile.name = "test-" + platform;
        profile.platform = platform;
        profile.model = platform == "ios" ? "iPhone" : "Pixel";
        docs = std::filesystem::temp_directory_path() /
               ("nasma-cal-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        app_context::Context c;
        c.clock = &clock;
        c.device = &profile;
        c.docsDir = docs.string();
        app_context::set(c);
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
    }
    ~DeviceEnv() {
        NetworkClock::setShared(nullptr);
        app_configuration::resetRun();
        comm_datasaver::reloadAll();
        app_context::set(app_context::Context{});
        std::filesystem::remove_all(docs);
    }

    void set(const std::string& remoteName, const std::string& jsonValue) {
        auto errors = app_configuration::setCommandLineValues({remoteName + "=" + jsonValue});
        ASSERT_TRUE(errors.empty());
    }

    // A network clock on this device, installed as the process clock.
    std::unique_ptr<NetworkClock> makeClock(const std::string& url,
                                            int64_t timeoutMs = NetworkClock::kDefaultTimeoutMs) {
        auto c = std::make_unique<NetworkClock>(http, events, clock, timers, NetworkClock::Options{url, timeoutMs});
        NetworkClock::setShared(c.get());
        return c;
    }

    // One loop pass of the event thread: network answers, then due timers.
    void pass(int waitMs = 0) {
        http.poll(waitMs);
        timers.fireDue();
    }
    // Passes until the clock is neither syncing nor waiting, or 5 s of real time went by.
    void settle(const NetworkClock& c) {
        for (int i = 0; i < 250 && (c.isSyncing() || http.outstanding() > 0); ++i) pass(20);
    }

    // sync() and settle(), returning what the clock wrote to the console meanwhile.
    std::string syncLogged(NetworkClock& c) {
        testing::internal::CaptureStderr();
        c.sync();
        settle(c);
        return testing::internal::GetCapturedStderr();
    }

    // Syncs a device-source clock at a local wall-clock time of the current zone.
    std::unique_ptr<NetworkClock> syncedAtLocal(int y, int mo, int d, int h, int mi, int s) {
        clock.setWallMs(localToEpochMs(y, mo, d, h, mi, s));
        auto c = makeClock(NetworkClock::kDeviceSource);
        c->sync();
        pass();
        EXPECT_TRUE(c->isSynced());
        return c;
    }

    eng::VirtualClock clock;
    eng::Timers timers;
    eng::Events events;
    eng::net::HttpClient http;
    eng::DeviceProfile profile;
    std::filesystem::path docs;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

}  // namespace caltest
