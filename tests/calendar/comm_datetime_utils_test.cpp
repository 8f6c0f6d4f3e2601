/*
 * Tests the time-of-day interval checks and the date-driven switches for review windows and the
 * prize. The interval tests are plain tables of inputs and answers. The others build a device
 * environment with a virtual clock, store a date in the configuration and ask whether the window
 * is open at that moment. The environment has to exist before a date relative to now is made,
 * because that date is read from its clock.
 */
#include <gtest/gtest.h>
#include "calendar/comm_datetime_utils.h"
#include "calendar_env.h"

using caltest::DeviceEnv;
using caltest::ZoneScope;
namespace utils = comm_datetime_utils;

// Both ends belong to the interval. A start later than the end means it runs over midnight: 23:30
// and 01:00 are inside 22:00-02:00, while 03:00 and 21:59 are not. Equal start and end make an
// empty interval, so even 8:00 is outside 8:00-8:00.
TEST(DatetimeUtils, TimeInInterval) {
    struct Case {
        int h, m, sh, sm, eh, em;
        bool in;
    } cases[] = {
        {10, 0, 9, 0, 17, 0, true},  {9, 0, 9, 0, 17, 0, true},    {17, 0, 9, 0, 17, 0, true},
        {8, 59, 9, 0, 17, 0, false}, {17, 1, 9, 0, 17, 0, false},  {23, 30, 22, 0, 2, 0, true},
        {1, 0, 22, 0, 2, 0, true},   {22, 0, 22, 0, 2, 0, true},   {2, 0, 22, 0, 2, 0, true},
        {3, 0, 22, 0, 2, 0, false},  {21, 59, 22, 0, 2, 0, false}, {8, 0, 8, 0, 8, 0, false},
        {12, 0, 8, 0, 8, 0, false},  {9, 30, 9, 15, 9, 45, true},  {9, 46, 9, 15, 9, 45, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(utils::isTimeInInterval(c.h, c.m, c.sh, c.sm, c.eh, c.em), c.in)
            << c.h << ":" << c.m << " in " << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em;
}

// The text form follows the same rules and adds parsing. Extra colons at the ends or in the middle
// are skipped, but a text without minutes, with letters or with nothing in it gives false instead
// of an error.
TEST(DatetimeUtils, TimeInIntervalFromTexts) {
    struct Case {
        const char *t, *s, *e;
        bool in;
    } cases[] = {
        {"10:00", "09:00", "17:00", true},   {"09:00", "09:00", "17:00", true},  {"17:00", "09:00", "17:00", true},
        {"17:01", "09:00", "17:00", false},  {"23:30", "22:00", "02:00", true},  {"01:00", "22:00", "02:00", true},
        {"03:00", "22:00", "02:00", false},  {"08:00", "08:00", "08:00", false}, {"9:5", "09:05", "09:05", false},
        {"09::30", "9:00", "10:00", true},  // a run of colons is one
        {":10:00:", "09:00", "11:00", true}, {"10", "09:00", "11:00", false},    {"aa:bb", "09:00", "11:00", false},
        {"10:00", "", "11:00", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(utils::isTimeInIntervalStr(c.t, c.s, c.e), c.in) << c.t << " in " << c.s << "-" << c.e;
}

namespace {
// A configuration date text a number of minutes from the device's local time.
std::string minutesFromNow(int minutes) {
    // The layout is the one the configuration parser reads: day, full month name, year and time.
    // It stops at whole seconds, which is enough for tests that shift by minutes.
    return utils::deviceLocalNow().addSeconds(minutes * 60.0).format("%d %B %Y %H:%M:%S");
}
}  // namespace

// Windows 1 and 2 are open until their date. Window 1 opens on iOS alone, so on Android even a
// date 600000 minutes ahead gives false; window 2 opens on both platforms.
TEST(DatetimeUtils, ReviewWindowsOnTheDeviceClock) {
    ZoneScope zone("Europe/Berlin");
    struct Case {
        const char* platform;
        int which;
        const char* key;
        int minutes;  // the date, in minutes from now
        bool within;
    } cases[] = {
        {"ios", 1, "ReviewDate3", 1, true},        {"ios", 1, "ReviewDate3", -1, false},
        {"android", 1, "ReviewDate3", 1, false},   {"android", 1, "ReviewDate3", 600000, false},
        {"ios", 2, "ReviewDate4", 1, true},        {"ios", 2, "ReviewDate4", -1, false},
        {"android", 2, "ReviewDate4", 1, true},    {"android", 2, "ReviewDate4", -1, false},
        {"android", 3, "prizeShowDate3", 1, true}, {"ios", 0, "prizeShowDate3", -1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " window " + std::to_string(c.which) + " " + std::to_string(c.minutes) +
                     " min");
        // Summer time in Berlin: the local reading differs from UTC by two hours.
        DeviceEnv env(c.platform, caltest::localToEpochMs(2017, 6, 23, 15, 0, 0));
        // Configuration values are given as JSON, so the date text is dumped to gain its quotes.
        env.set(c.key, nlohmann::json(minutesFromNow(c.minutes)).dump());
        EXPECT_EQ(utils::withReviewGuy(c.which), c.within);
    }
}

// The platform is iOS because window 1 is closed on Android whatever the date. Here a false answer
// can come only from the unreadable date.
TEST(DatetimeUtils, ReviewWindowsWithoutADate) {
    DeviceEnv env("ios");
    for (const char* text : {R"("xxx")", R"("")", R"("whenever")"}) {
        SCOPED_TRACE(text);
        env.set("ReviewDate3", text);
        env.set("ReviewDate4", text);
        env.set("prizeShowDate3", text);
        for (int which : {1, 2, 3}) EXPECT_FALSE(utils::withReviewGuy(which));
    }
}

// No date is configured, so the built-in ones count. Two seconds past 16:00 would not be needed:
// at 16:00:01 window 1 has already closed, while window 2 has a later date and stays open.
TEST(DatetimeUtils, DefaultReviewDates) {
    DeviceEnv env("ios", caltest::localToEpochMs(2017, 6, 23, 15, 59, 0));
    EXPECT_TRUE(utils::withReviewGuy(1));
    EXPECT_TRUE(utils::withReviewGuy(2));
    EXPECT_FALSE(utils::withReviewGuy(3));  // prize date "xxx"
    env.clock.setWallMs(caltest::localToEpochMs(2017, 6, 23, 16, 0, 1));
    EXPECT_FALSE(utils::withReviewGuy(1));
    EXPECT_TRUE(utils::withReviewGuy(2));
}

// The prize works the other way round from the review windows: it is off before its date and on
// from that very second, as the row with 0 minutes shows. An unreadable date keeps it off.
TEST(DatetimeUtils, PrizeFromItsDateOn) {
    ZoneScope zone("America/New_York");
    struct Case {
        const char* json;  // the configured prizeShowDate; empty: a date `minutes` from now
        int minutes;
        bool prize;
    } cases[] = {
        {R"("xxx")", 0, false}, {R"("")", 0, false}, {R"("not a date")", 0, false},
        {"", 1, false},         {"", -1, true},      {"", 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " " + std::to_string(c.minutes));
        DeviceEnv env("android", caltest::localToEpochMs(2024, 3, 10, 3, 30, 0));
        env.set("prizeShowDate3", *c.json ? c.json : nlohmann::json(minutesFromNow(c.minutes)).dump());
        EXPECT_EQ(utils::hasPrize(), c.prize);
    }
    // Read at every call: moving the device clock past the date turns the prize on.
    DeviceEnv env("ios", caltest::localToEpochMs(2024, 3, 10, 1, 0, 0));
    env.set("prizeShowDate3", R"("10 March 2024 03:30:00")");
    EXPECT_FALSE(utils::hasPrize());
    env.clock.advance(int64_t(90) * 60 * 1000);  // 01:00 EST + 90 min = 03:30 EDT
    EXPECT_TRUE(utils::hasPrize());
}
