/*
 * Tests the date value used by the calendar, from parsing through arithmetic and formatting to
 * JSON, and the conversion of device time texts. A value is either UTC, as read from an HTTP
 * header, or a wall-clock reading without a zone, as read from configuration and ISO texts. Most
 * tables compare a printed form that includes this kind. Tests that depend on a zone set TZ for
 * their own scope first, since conversion to local time and back uses the zone of the process.
 */
#include <gtest/gtest.h>
#include "calendar/clock_setup.h"
#include "calendar/date_time.h"
#include "calendar_env.h"

using calendar::DateTime;
using calendar::Span;
using caltest::ZoneScope;

namespace {
// The suffix makes a value with the right digits but the wrong kind fail the comparison, and a
// failed parse becomes "none", so good and bad inputs fit in one table.
std::string show(const std::optional<DateTime>& d) {
    return d ? d->format("%Y-%m-%d %H:%M:%S") + (d->isUtc() ? " UTC" : " wall") : "none";
}
}  // namespace

// Two-digit years are placed in a century: 94 becomes 1994 and 04 becomes 2004, while three digits
// are refused. A numeric offset is taken off to reach UTC, so 18:00:01 +0300 is 15:00:01. Second
// 60 is accepted as a leap second and rolls into the next minute, here into the new year. A
// missing zone, a day the month does not have or trailing text refuses the whole date.
TEST(DateTime, ParsesHttpDates) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06 08:49:37 UTC"},
        {"Fri, 26 May 2017 15:00:01 GMT", "2017-05-26 15:00:01 UTC"},
        {"Sat, 1 Jan 2000 00:00:00 UTC", "2000-01-01 00:00:00 UTC"},
        {"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-06 08:49:37 UTC"},  // RFC 850
        {"Thursday, 01-Jan-04 00:00:00 GMT", "2004-01-01 00:00:00 UTC"},
        {"Thursday, 01-Jan-004 00:00:00 GMT", "none"},
        {"Sun Nov  6 08:49:37 1994", "1994-11-06 08:49:37 UTC"},  // asctime
        {"Mon, 29 Feb 2016 23:59:59 GMT", "2016-02-29 23:59:59 UTC"},
        {"Fri, 26 May 2017 18:00:01 +0300", "2017-05-26 15:00:01 UTC"},
        {"Fri, 26 May 2017 10:00:01 -0500", "2017-05-26 15:00:01 UTC"},
        {"Sat, 31 Dec 2016 23:59:60 GMT", "2017-01-01 00:00:00 UTC"},  // a leap second
        {"", "none"},
        {"not a date", "none"},
        {"Fri, 26 May 2017 15:00:01", "none"},      // no zone
        {"Fri, 26 May 2017 15:00:01 CET", "none"},  // a zone HTTP never sends
        {"Fri, 32 May 2017 15:00:01 GMT", "none"},
        {"Wed, 29 Feb 2017 12:00:00 GMT", "none"},
        {"Fri, 26 Mai 2017 15:00:01 GMT", "none"},
        {"Fri, 26 May 2017 24:00:00 GMT", "none"},
        {"Fri, 26 May 2017 15:0:01 GMT", "none"},
        {"Fri, 26 May 17x 15:00:01 GMT", "none"},
        {"Fri, 26 May 2017 15:00:01 GMT trailing", "none"},
    };
    for (auto& c : cases) EXPECT_EQ(show(DateTime::parseHttpDate(c.text)), c.want) << c.text;
}

// Configuration dates use a month name, whole or cut to three letters, in either case; "Sept" is
// neither and fails. The time may be left out and then means midnight, and seconds may be left out
// too. The hour can have one digit, but minutes and seconds need two, so 7:05 passes and 1:2:3
// does not. ISO texts follow the same time rules, accept a blank or T before the time and need a
// four-digit year.
TEST(DateTime, ParsesConfigurationAndIsoDatesAsWallClock) {
    struct Case {
        const char* text;
        bool iso;
        const char* want;
    } cases[] = {
        {"27 May 2017 00:00:01", false, "2017-05-27 00:00:01 wall"},
        {"23 June 2017 16:00:00", false, "2017-06-23 16:00:00 wall"},
        {"10 July 2020 16:00:00", false, "2020-07-10 16:00:00 wall"},
        {"1 sep 2021 7:05", false, "2021-09-01 07:05:00 wall"},
        {" 5  December 2019  23:59:59 ", false, "2019-12-05 23:59:59 wall"},
        {"xxx", false, "none"},
        {"", false, "none"},
        {"27 Mayo 2017 00:00:01", false, "none"},
        {"27 May 17 00:00:01", false, "none"},
        {"31 April 2020 00:00:00", false, "none"},
        {"27 May 2017 00:60:00", false, "none"},
        {"May 27 2017 00:00:01", false, "none"},
        {"27 May 2017", false, "2017-05-27 00:00:00 wall"},
        {"29 Feb 2016 12:00", false, "2016-02-29 12:00:00 wall"},
        {"31 February 2021 00:00:00", false, "none"},
        {"27 May 2017 24:00:00", false, "none"},
        {"27 May 2017 1:2:3", false, "none"},
        {"27May2017 00:00:01", false, "none"},
        {"27 May 2017 00:00:01x", false, "none"},
        {"27 May 2017 00:00:01 x", false, "none"},
        {"27 May -017 00:00:01", false, "none"},
        {"27 Sept 2017 00:00:01", false, "none"},
        {"27 May 2017\n00:00:01", false, "none"},
        {"31 Dec 2016 23:59:60", false, "none"},  // a configured date has no leap second
        {"2017-05-26 18:00:01", true, "2017-05-26 18:00:01 wall"},
        {"2017-05-26T18:00", true, "2017-05-26 18:00:00 wall"},
        {"2017-02-30 10:00:00", true, "none"},
        {"2017-05 18:00:01", true, "none"},
        {"2017--05-26 18:00:01", true, "none"},
        {"26/05/2017 18:00:01", true, "none"},
        {"2017-05-26", true, "2017-05-26 00:00:00 wall"},
        {"\t2017-5-6 8:00 ", true, "2017-05-06 08:00:00 wall"},
        {"17-05-26 18:00:01", true, "none"},
        {"2017-05-26 18:0:01", true, "none"},
        {"2017-05-26 25:00:00", true, "none"},
        {"2017-05-26 18:00:01x", true, "none"},
        {"2017-05-26 18:00:01 2017", true, "none"},
        {"-2017-05-26 18:00:01", true, "none"},
    };
    for (auto& c : cases) {
        // The iso column picks the parser, so both formats share one table and one way of
        // comparing.
        auto got = c.iso ? DateTime::parseIso(c.text) : DateTime::parseConfigDate(c.text);
        EXPECT_EQ(show(got), c.want) << c.text;
    }
    // The digits after the point are a decimal fraction, not a count: .25 is 250000 microseconds,
    // and .000007 is 7.
    EXPECT_EQ(DateTime::parseConfigDate("27 May 2017 00:00:01.25")->microsecond(), 250000);
    EXPECT_EQ(DateTime::parseIso("2017-05-26T18:00:01.000007")->microsecond(), 7);
}

TEST(DateTime, WallClockTextsMayHaveAnyBlanksAroundButNoLongRunInside) {
    // A hostile configuration value: the matcher must not go one level deeper per character.
    std::string blanks(100000, ' ');
    EXPECT_EQ(show(DateTime::parseConfigDate(blanks + "27 May 2017 00:00:01" + blanks)), "2017-05-27 00:00:01 wall");
    EXPECT_EQ(show(DateTime::parseIso(blanks + "2017-05-26T18:00" + blanks)), "2017-05-26 18:00:00 wall");
    // Blanks around the text are dropped however many there are, but a run this long between two
    // parts refuses the date. The short double blanks in the table above still pass.
    EXPECT_EQ(show(DateTime::parseConfigDate("27" + blanks + "May 2017")), "none");
    EXPECT_EQ(show(DateTime::parseIso("2017-05-26" + blanks + "18:00")), "none");
    EXPECT_EQ(show(DateTime::parseIso(std::string(100000, '7'))), "none");
}

// The offset comes from the date being converted, not from today's. Berlin adds two hours in May
// and one in January. In New York 06:59:59 GMT is 01:59:59 at five hours behind, and one second
// later the offset is four hours, so the clock reads 03:00:00.
TEST(DateTime, ToLocalUsesTheOffsetInForceOnThatDate) {
    struct Case {
        const char* zone;
        const char* http;
        const char* local;
    } cases[] = {
        {"Asia/Riyadh", "Fri, 26 May 2017 15:00:01 GMT", "2017-05-26 18:00:01 wall"},
        {"Asia/Riyadh", "Sun, 15 Jan 2017 22:30:00 GMT", "2017-01-16 01:30:00 wall"},
        {"Europe/Berlin", "Fri, 26 May 2017 15:00:01 GMT", "2017-05-26 17:00:01 wall"},
        {"Europe/Berlin", "Sun, 15 Jan 2017 12:00:00 GMT", "2017-01-15 13:00:00 wall"},
        // New York moves its clocks forward at 07:00 GMT on 12 March 2017.
        {"America/New_York", "Sun, 12 Mar 2017 06:59:59 GMT", "2017-03-12 01:59:59 wall"},
        {"America/New_York", "Sun, 12 Mar 2017 07:00:00 GMT", "2017-03-12 03:00:00 wall"},
    };
    for (auto& c : cases) {
        // The zone is set inside the loop and put back at the end of each pass, so no row sees the
        // zone of the one before.
        ZoneScope zone(c.zone);
        auto utc = DateTime::parseHttpDate(c.http);
        ASSERT_TRUE(utc) << c.http;
        auto local = utc->toLocal();
        EXPECT_EQ(show(local), c.local) << c.zone << " " << c.http;
        // A wall-clock value is never converted again.
        EXPECT_EQ(local.toLocal(), local);
    }
}

TEST(DateTime, WallClockArithmeticIgnoresDaylightSaving) {
    ZoneScope zone("America/New_York");
    auto before = *DateTime::parseIso("2017-03-11 12:00:00");
    auto after = *DateTime::parseIso("2017-03-12 12:00:00");
    // Noon to noon counts as a full day of 86400 seconds. A tick is one microsecond, hence the
    // factor of 1000000.
    EXPECT_DOUBLE_EQ((after - before).days(), 1.0);
    EXPECT_EQ((after - before).ticks(), int64_t(86400) * 1000000);
    // Only turning it back into an instant sees the short day.
    EXPECT_EQ(after.toEpochMs() - before.toEpochMs(), int64_t(23) * 3600 * 1000);
}

TEST(DateTime, AddsSecondsAndHoursAndMeasuresSpans) {
    auto start = *DateTime::parseConfigDate("27 May 2017 00:00:01");
    auto copy = start.copy();
    // The add methods change the value itself and also return it, which is why they are called on
    // a copy here and can be chained below. Six hours back from 00:00:01 crosses midnight into the
    // previous day.
    copy.addHours(-6);
    EXPECT_EQ(show(copy), "2017-05-26 18:00:01 wall");
    EXPECT_EQ(show(start), "2017-05-27 00:00:01 wall");  // the copy is its own value
    copy.addSeconds(0.25);
    EXPECT_EQ(copy.microsecond(), 250000);
    EXPECT_NEAR((start - copy).seconds(), 6 * 3600 - 0.25, 1e-9);
    // The copy has moved a quarter of a second closer to the start, so the six hours shrink by
    // 250000 ticks to 21599750000.
    EXPECT_EQ((start - copy).ticks(), int64_t(6 * 3600) * 1000000 - 250000);

    auto later = start.copy().addHours(36);
    EXPECT_EQ(show(later), "2017-05-28 12:00:01 wall");
    // The 36 hours are 1.5 days, of which one is whole. In the other direction -1.5 days gives -1
    // and not -2: whole days are cut towards zero.
    Span span = later - start;
    EXPECT_DOUBLE_EQ(span.days(), 1.5);
    EXPECT_EQ(span.wholeDays(), 1);
    EXPECT_DOUBLE_EQ((start - later).days(), -1.5);
    EXPECT_EQ((start - later).wholeDays(), -1);

    // Adding 1.5 seconds carries through minute, hour, day, month and year at once, and the
    // remaining half second stays in the microseconds.
    auto newYear = DateTime::fromFields(2016, 12, 31, 23, 59, 59)->addSeconds(1.5);
    EXPECT_EQ(newYear.format("%Y-%m-%d %H:%M:%S"), "2017-01-01 00:00:00");
    EXPECT_EQ(newYear.microsecond(), 500000);
}

// Days of the year count from 1. The first of March is day 31 + 28 + 1 = 60, or 61 in a leap year.
// The 1969 row covers a date before the epoch, where the count of time since then is negative.
TEST(DateTime, FormatsAndCountsDaysOfTheYear) {
    struct Case {
        int y, m, d;
        int yday;
        const char* weekday;
    } cases[] = {
        {2017, 1, 1, 1, "Sunday"},       {2017, 3, 1, 60, "Wednesday"}, {2016, 3, 1, 61, "Tuesday"},
        {2016, 12, 31, 366, "Saturday"}, {2017, 5, 26, 146, "Friday"},  {1969, 12, 31, 365, "Wednesday"},
    };
    for (auto& c : cases) {
        auto d = *DateTime::fromFields(c.y, c.m, c.d, 7, 8, 9);
        EXPECT_EQ(d.dayOfYear(), c.yday) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d.format("%A"), c.weekday);
        // The expected text is padded by hand to the three digits of %j: day 1 is "001", day 60 is
        // "060" and day 366 needs no padding.
        EXPECT_EQ(d.format("%j"), (c.yday < 100 ? (c.yday < 10 ? "00" : "0") : "") + std::to_string(c.yday));
    }
    auto d = *DateTime::fromFields(2017, 5, 26, 18, 0, 1);
    EXPECT_EQ(d.format("%Y-%m-%d"), "2017-05-26");
    EXPECT_EQ(d.format("%H:%M:%S"), "18:00:01");
    EXPECT_EQ(d.format(""), "");
    EXPECT_EQ(DateTime::parseHttpDate("Fri, 26 May 2017 15:00:01 GMT")->format("%a, %d %b %Y %H:%M:%S %Z"),
              "Fri, 26 May 2017 15:00:01 GMT");
    ZoneScope zone("Europe/Berlin");
    // A wall-clock value carries no offset of its own, so %z takes the one the current zone has on
    // that date: two hours in May, one in January.
    EXPECT_EQ(d.format("%z"), "+0200");
    EXPECT_EQ(DateTime::fromFields(2017, 1, 26, 18, 0, 1)->format("%z"), "+0100");
}

// The span is 6 days, 2 hours, 3 minutes and 4 seconds, and the format shows only what is left
// after the whole days. The sign is dropped, so the reversed span prints the same text. Fractions
// are cut, not rounded: 59.9 seconds print as 59.
TEST(Span, FormatsThePartBelowADay) {
    auto a = *DateTime::fromFields(2017, 5, 20, 10, 0, 0);
    auto b = *DateTime::fromFields(2017, 5, 26, 12, 3, 4);
    Span s = b - a;
    EXPECT_EQ(s.wholeDays(), 6);
    EXPECT_EQ(s.format("%H:%M:%S"), "02:03:04");
    EXPECT_EQ((a - b).format("%H:%M:%S"), "02:03:04");
    s.addSeconds(-5);
    EXPECT_EQ(s.format("%H:%M:%S"), "02:02:59");
    EXPECT_EQ(Span::fromSeconds(59.9).format("%H:%M:%S"), "00:00:59");
}

// One value of each kind makes the round trip, since losing the UTC mark would change what the
// value means. The wall-clock one also has microseconds; its "text" member shows whole seconds
// only, so they have to be kept apart from that text. A bare string, or ticks given as text, is
// refused.
TEST(DateTime, JsonKeepsTheValue) {
    auto utc = *DateTime::parseHttpDate("Fri, 26 May 2017 15:00:01 GMT");
    auto wall = DateTime::fromFields(2017, 5, 26, 18, 0, 1, 123456).value();
    for (const DateTime& d : {utc, wall}) {
        auto back = DateTime::fromJson(d.toJson());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, d);
        EXPECT_EQ(back->isUtc(), d.isUtc());
    }
    EXPECT_EQ(wall.toJson()["text"], "2017-05-26 18:00:01");
    EXPECT_FALSE(DateTime::fromJson(nlohmann::json("2017-05-26")));
    EXPECT_FALSE(DateTime::fromJson(nlohmann::json{{"ticks", "12"}}));
}

// The text is read as wall-clock time in the current zone. In New York 03:30 on the day of the
// change is already four hours behind, so it becomes 07:30 GMT.
TEST(DeviceTime, LocalTextBecomesEpochMillisecondsOfThatZone) {
    struct Case {
        const char* zone;
        const char* text;
        const char* utc;
    } cases[] = {
        {"Asia/Riyadh", "2017-05-26 18:00:01", "Fri, 26 May 2017 15:00:01 GMT"},
        {"Europe/Berlin", "2017-05-26 18:00:01", "Fri, 26 May 2017 16:00:01 GMT"},
        {"Europe/Berlin", "2017-01-26 18:00:01", "Thu, 26 Jan 2017 17:00:01 GMT"},
        {"America/New_York", "2017-03-12 03:30:00", "Sun, 12 Mar 2017 07:30:00 GMT"},
    };
    for (auto& c : cases) {
        ZoneScope zone(c.zone);
        auto ms = calendar::deviceTimeToEpochMs(c.text);
        ASSERT_TRUE(ms) << c.text;
        // The expected side is printed by the C library, so a mistake in DateTime cannot hide
        // itself by appearing on both sides.
        EXPECT_EQ(caltest::httpDate(*ms), c.utc) << c.zone << " " << c.text;
        // And back: the device clock read as local time shows the text again.
        EXPECT_EQ(DateTime::fromEpochMs(*ms).toLocal(), *DateTime::parseIso(c.text));
    }
    // Only the ISO layout is accepted here: the last text is a valid configuration date and is
    // still refused.
    for (const char* bad : {"", "yesterday", "2017-13-01 00:00:00", "26 May 2017 18:00:01"})
        EXPECT_FALSE(calendar::deviceTimeToEpochMs(bad)) << bad;
}
