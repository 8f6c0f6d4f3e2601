#include <gtest/gtest.h>
#include <fstream>
#include <mutex>
#include "../support/local_http_server.h"
#include "calendar/clock_setup.h"
#include "calendar/ramadan.h"
#include "calendar/ramadan_table.h"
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
            env.set("ramadanStart", caltest::kStart2017);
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
    env.set("ramadanStart", caltest::kStart2017);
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
        env.set("ramadanStart", caltest::kStart2017);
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
        env.set("ramadanStart", caltest::kStart2017);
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
        // an unreadable start falls back to the calendar's 1446 (1 March 2025 00:00:01), an
        // unreadable shift to 6 hours
        {R"("soon")", R"("six")", 1, 12, 0, 0, 1},
        {R"("1 March 25 00:00:00")", "6", 1, 12, 0, 0, 1},  // a two-digit year, not the year 25
        {R"("1 March 2025 00:00:00 GMT")", "6", 2, 12, 0, 0, 2},
        {"17", "6", 1, 12, 0, 0, 1},  // not a text
        {R"("xxx")", "0", 1, 0, 0, 1, 0},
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
    env.set("ramadanStart", caltest::kStart2017);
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

TEST(RamadanTable, CurrentUntilDayFortyThenTheNext) {
    auto table = ramadan_table::parse(R"({"ramadanStart": {
        "1449": "28 January 2028 00:00:01", "1448": "8 February 2027 00:00:01",
        "14x9": "1 May 2030 00:00:01", "1450": "a day", "1451": 7}})");
    ASSERT_EQ(table.size(), 2u);  // the unreadable ones are left out, the rest in year order
    struct Case {
        const char* shiftedNow;
        int year;  // 0: none
    } cases[] = {
        {"2027-01-04 12:00:00", 1448}, {"2027-02-08 00:00:01", 1448},
        {"2027-02-08 00:00:02", 1448}, {"2027-03-18 23:59:59", 1448},  // day 39
        {"2027-03-19 00:00:01", 1448},                                 // still day 39, to the second
        {"2027-03-19 00:00:02", 1449},                                 // day 40: the next Ramadan's countdown
        {"2028-01-28 12:00:00", 1449}, {"2028-03-07 00:00:02", 0},
    };
    for (const Case& c : cases) {
        auto e = ramadan_table::currentOrNext(table, *calendar::DateTime::parseIso(c.shiftedNow), 40);
        EXPECT_EQ(e ? e->year : 0, c.year) << c.shiftedNow;
    }
    EXPECT_FALSE(ramadan_table::currentOrNext({}, *calendar::DateTime::parseIso("2027-01-04"), 40));
    for (const char* bad : {"", "[]", "{\"ramadanStart\": []}", "{\"ramadanStart\": {\"1448\": null}}", "\xff"})
        EXPECT_TRUE(ramadan_table::parse(bad).empty()) << bad;
}

TEST(Ramadan, WithoutAConfiguredStartTheCalendarCounts) {
    ZoneScope zone("Asia/Riyadh");
    struct Case {
        int y, mo, d, h, mi, s;  // local network time
        std::optional<int> day;
        double tillDays;  // ramadanStart - (now + 6 h), in days
    } cases[] = {
        // the day this game first shipped offline: the countdown to 1448
        {2027, 1, 4, 12, 0, 0, -34, 34.25 + 1.0 / 86400},
        {2027, 2, 7, 18, 0, 1, 0, 0},
        {2027, 2, 7, 18, 0, 2, 1, -1.0 / 86400},
        {2027, 3, 8, 12, 0, 0, 29, -28.75 + 1.0 / 86400},
        // day 40 of 1448: the countdown to 1449 (28 January 2028)
        {2027, 3, 18, 18, 0, 2, -314, 315 - 1.0 / 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        DeviceEnv env;
        auto clock = env.syncedAtLocal(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(ramadan::peekDay(), c.day);
        EXPECT_NEAR(ramadan::tillRamadan()->days(), c.tillDays, 1e-6);
    }
    // A remote start still wins: a country that begins a day later.
    DeviceEnv env;
    env.set("ramadanStart", R"("9 February 2027 00:00:01")");
    auto clock = env.syncedAtLocal(2027, 2, 8, 18, 0, 2);
    EXPECT_EQ(ramadan::peekDay(), 1);
}

TEST(Ramadan, WithoutTheCalendarFileTheBuiltInStartCounts) {
    ZoneScope zone("Asia/Riyadh");
    ramadan_table::loadFrom("/nonexistent/ramadan.json");
    {
        DeviceEnv env;
        auto clock = env.syncedAtLocal(2017, 5, 26, 18, 0, 2);
        EXPECT_EQ(ramadan::peekDay(), 1);
    }
    ramadan_table::loadFrom("");
    DeviceEnv env;
    auto clock = env.syncedAtLocal(2017, 5, 26, 18, 0, 2);
    EXPECT_EQ(ramadan::peekDay(), -708);  // the calendar's first year, 1440 (6 May 2019)
}
