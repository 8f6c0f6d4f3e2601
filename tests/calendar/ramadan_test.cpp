#include <gtest/gtest.h>
#include <fstream>
#include <mutex>
#include "../support/local_http_server.h"
#include "calendar/clock_setup.h"
#include "calendar/ramadan.h"
#include "calendar_env.h"
#include "settings/app_settings.h"

using caltest::DeviceEnv;
using caltest::localToEpochMs;
using caltest::ZoneScope;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

// What the settings file on disk holds for the stored day.
nlohmann::json storedDayInFile(const DeviceEnv& env) {
    std::ifstream in(env.docs / app_settings::kFileName);
    if (!in) return nullptr;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("radmadanLastSync")) return nullptr;
    return j["radmadanLastSync"];
}

// A local time inside day n with the default calendar: noon-ish of the day's span.
std::unique_ptr<NetworkClock> syncedInDay(DeviceEnv& env, int n) {
    return env.syncedAtLocal(2017, 5, 26 + n - 1, 18 + 12, 0, 1);
}

}  // namespace

TEST(Ramadan, DayBoundariesOfTheDefaultsInSeveralZones) {
    struct Case {
        int d, h, mi, s;  // local time in May 2017 (day of month beyond 31 runs into June)
        int day;
    } cases[] = {
        {25, 18, 0, 1, -1}, {25, 18, 0, 2, 0}, {26, 18, 0, 1, 0}, {26, 18, 0, 2, 1},
        {27, 0, 0, 0, 1},   {27, 18, 0, 1, 1}, {27, 18, 0, 2, 2}, {55, 18, 0, 2, 30},
    };
    for (const char* zoneName : {"Asia/Riyadh", "Europe/Berlin", "America/New_York"}) {
        ZoneScope zone(zoneName);
        std::mutex mu;
        std::string date;
        LocalHttpServer server([&](const ReceivedRequest&) {
            std::lock_guard<std::mutex> lock(mu);
            return Reply{200, {{"Date", date}}, ""};
        });
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(zoneName) + " May " + std::to_string(c.d) + " " + std::to_string(c.h) + ":" +
                         std::to_string(c.mi) + ":" + std::to_string(c.s));
            {
                std::lock_guard<std::mutex> lock(mu);
                date = caltest::httpDate(localToEpochMs(2017, 5, c.d, c.h, c.mi, c.s));
            }
            DeviceEnv env;
            auto clock = env.makeClock(server.url("/"));
            clock->sync();
            env.settle(*clock);
            ASSERT_TRUE(clock->isSynced());
            EXPECT_EQ(ramadan::ramadanDay(), c.day);
            EXPECT_EQ(ramadan::lastSynced(), c.day);
            EXPECT_EQ(storedDayInFile(env), c.day);
        }
    }
}

TEST(Ramadan, WithoutNetworkTheStoredDayStands) {
    ZoneScope zone("Europe/Berlin");
    DeviceEnv env;
    // A fresh install that never reached the time source knows no day and stores none.
    EXPECT_EQ(ramadan::ramadanDay(), std::nullopt);
    EXPECT_EQ(ramadan::lastSynced(), std::nullopt);
    EXPECT_TRUE(storedDayInFile(env).is_null());

    {
        auto clock = env.syncedAtLocal(2017, 5, 30, 12, 0, 0);
        EXPECT_EQ(ramadan::ramadanDay(), 4);
    }
    // Next launch: the settings are read again, the time source is out of reach and the
    // player has moved the phone ten days ahead.
    comm_datasaver::reloadAll();
    env.clock.setWallMs(env.clock.wallMs() + int64_t(10) * 86400 * 1000);
    auto offline = env.makeClock("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/");
    env.syncLogged(*offline);
    EXPECT_FALSE(offline->isSynced());
    EXPECT_EQ(ramadan::ramadanDay(), 4);
    EXPECT_EQ(ramadan::lastSynced(), 4);
    EXPECT_FALSE(ramadan::tillRamadan());
}

TEST(Ramadan, ModeFollowsDayFortyUnlessForced) {
    ZoneScope zone("Asia/Riyadh");
    struct Case {
        const char* playMode;
        std::optional<int> syncedDay;  // a synced clock in this day
        std::optional<int> storedDay;  // else an offline launch with this day stored
        bool mode;
        bool stores;  // the call refreshes the stored day
    } cases[] = {
        {"", 39, {}, true, true},         {"", 40, {}, false, true},
        {"", {}, {}, true, false},        {"", {}, 39, true, false},
        {"", {}, 40, false, false},       {"normal", 10, {}, false, false},
        {"normal", {}, {}, false, false}, {"ramadan", 45, {}, true, false},
        {"Ramadan", 40, {}, false, true},  // not one of the two words: the calendar decides
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("playMode '") + c.playMode + "' day " +
                     std::to_string(c.syncedDay.value_or(c.storedDay.value_or(-999))));
        DeviceEnv env;
        env.set("playMode", nlohmann::json(c.playMode).dump());
        if (c.storedDay) app_settings::set(app_settings::radmadanLastSync, *c.storedDay);
        std::unique_ptr<NetworkClock> clock;
        if (c.syncedDay) clock = syncedInDay(env, *c.syncedDay);
        EXPECT_EQ(ramadan::peekRamadanMode(), c.mode);
        EXPECT_EQ(ramadan::lastSynced(), c.storedDay);  // peeking stores nothing
        EXPECT_EQ(ramadan::inRamadanMode(), c.mode);
        EXPECT_EQ(ramadan::lastSynced(), c.stores ? c.syncedDay : c.storedDay);
    }
}

TEST(Ramadan, TimeTillDayOne) {
    ZoneScope zone("America/New_York");
    struct Case {
        int d, h, mi, s;
        int64_t seconds;
        const char* clock;
    } cases[] = {
        {26, 12, 0, 1, 6 * 3600, "06:00:00"},
        {20, 10, 0, 0, 6 * 86400 + 8 * 3600 + 1, "08:00:01"},
        {26, 18, 0, 1, 0, "00:00:00"},
        {26, 18, 0, 3, -2, "00:00:02"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.d * 100 + c.h);
        DeviceEnv env;
        EXPECT_FALSE(ramadan::tillRamadan());
        auto clock = env.syncedAtLocal(2017, 5, c.d, c.h, c.mi, c.s);
        auto t = ramadan::tillRamadan();
        ASSERT_TRUE(t);
        EXPECT_DOUBLE_EQ(t->seconds(), static_cast<double>(c.seconds));
        EXPECT_EQ(t->format("%H:%M:%S"), c.clock);
        EXPECT_EQ(ramadan::lastSynced(), std::nullopt);
    }
}

TEST(Ramadan, ReadsStartAndShiftFromTheConfiguration) {
    ZoneScope zone("Europe/Berlin");
    struct Case {
        const char* start;
        const char* shift;
        int d, h, mi, s;  // local time in March 2025
        int day;
    } cases[] = {
        {R"("1 March 2025 00:00:00")", "0", 1, 0, 0, 1, 1},
        {R"("1 March 2025 00:00:00")", "0", 1, 0, 0, 0, 0},
        {R"("1 March 2025 00:00:00")", "0", 30, 12, 0, 0, 30},  // past the change to summer time
        {R"("1 March 2025 00:00:00")", "1.5", 0, 22, 30, 1, 1},
        // unreadable values fall back to the defaults (start 27 May 2017, shift 6 hours)
        {R"("soon")", R"("six")", 1, 12, 0, 0, 2836},
        {R"("1 March 25 00:00:00")", "6", 1, 12, 0, 0, 2836},  // a two-digit year, not the year 25
        {R"("1 March 2025 00:00:00 GMT")", "6", 1, 12, 0, 0, 2836},
        // shifts past two days either way are mistakes: the default 6 hours stands
        {R"("1 March 2025 00:00:00")", "48", 1, 12, 0, 0, 3},
        {R"("1 March 2025 00:00:00")", "-48", 1, 12, 0, 0, -1},
        {R"("1 March 2025 00:00:00")", "48.5", 1, 12, 0, 0, 1},
        {R"("1 March 2025 00:00:00")", "2562000000", 1, 12, 0, 0, 1},
        {R"("1 March 2025 00:00:00")", "-1e300", 1, 12, 0, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " shift " + c.shift);
        DeviceEnv env;
        env.set("ramadanStart", c.start);
        env.set("ramadanHourShift", c.shift);
        auto clock = env.syncedAtLocal(2025, 3, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(ramadan::ramadanDay(), c.day);
    }
}

TEST(ClockDump, ShowsTheClockWithoutStoring) {
    ZoneScope zone("Asia/Riyadh");
    DeviceEnv env;
    EXPECT_EQ(
        calendar::clockDump(),
        (nlohmann::json{{"synced", false}, {"localTime", nullptr}, {"ramadanDay", nullptr}, {"ramadanMode", true}}));
    auto clock = syncedInDay(env, 40);
    env.clock.advance(1500);
    EXPECT_EQ(calendar::clockDump(), (nlohmann::json{{"synced", true},
                                                     {"localTime", "2017-07-05 06:00:02"},
                                                     {"ramadanDay", 40},
                                                     {"ramadanMode", false}}));
    EXPECT_EQ(ramadan::lastSynced(), std::nullopt);
}
