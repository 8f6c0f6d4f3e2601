#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>

// Calendar date-times to the microsecond, and the spans between them.
//
// A value is either a UTC instant (from an HTTP date or the device clock) or a wall-clock
// reading without a zone (a configuration date, or a UTC value after toLocal()). Wall-clock
// values are never converted again: adding to them and subtracting them is plain calendar
// arithmetic, whatever daylight saving does in between.
namespace calendar {

class Span {
public:
    constexpr Span() = default;
    static constexpr Span fromTicks(int64_t ticks) { return Span(ticks); }
    static Span fromSeconds(double seconds);

    static constexpr int64_t kTicksPerSecond = 1000000;

    double days() const;     // fractional
    double seconds() const;  // fractional
    int64_t ticks() const { return ticks_; }
    // Whole days, cut toward zero.
    int64_t wholeDays() const { return ticks_ / (86400 * kTicksPerSecond); }
    // The part below a whole day, formatted as a time of day ("%H:%M:%S"); a negative span
    // shows its size.
    std::string format(std::string_view pattern) const;

    Span& addSeconds(double seconds);
    Span operator-() const { return Span(-ticks_); }
    auto operator<=>(const Span&) const = default;

private:
    constexpr explicit Span(int64_t ticks) : ticks_(ticks) {}
    int64_t ticks_ = 0;
};

class DateTime {
public:
    // 1 January 1970 00:00:00, wall clock.
    DateTime() = default;

    // An HTTP date: RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), also the obsolete RFC 850 and
    // asctime forms HTTP still allows. The result is UTC.
    static std::optional<DateTime> parseHttpDate(std::string_view text);
    // A configuration date: day, English month name (whole or its first three letters), four-digit
    // year and a 24-hour time ("27 May 2017 00:00:01"), as wall-clock time. The time, or its
    // seconds, may be left out.
    static std::optional<DateTime> parseConfigDate(std::string_view text);
    // "YYYY-MM-DD HH:MM:SS" (or with "T"; the time, or its seconds, may be left out), as
    // wall-clock time.
    static std::optional<DateTime> parseIso(std::string_view text);
    // Checked fields; nullopt for an impossible date or time.
    static std::optional<DateTime> fromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, int64_t micros = 0, bool utc = false);
    // A UTC instant from milliseconds since the Unix epoch.
    static DateTime fromEpochMs(int64_t epochMs);

    bool isUtc() const { return utc_; }
    // The wall-clock reading in the device's time zone, with the zone offset in force at
    // that instant. A wall-clock value comes back unchanged.
    DateTime toLocal() const;
    // Milliseconds since the Unix epoch: a wall-clock value is taken in the device's zone.
    int64_t toEpochMs() const;

    DateTime copy() const { return *this; }
    DateTime& addSeconds(double seconds);
    DateTime& addHours(double hours);
    DateTime& add(Span span);
    DateTime operator+(Span span) const { return copy().add(span); }
    // Plain arithmetic on the two readings.
    Span operator-(const DateTime& other) const;
    auto operator<=>(const DateTime&) const = default;

    int year() const;
    int month() const;  // 1..12
    int day() const;    // 1..31
    int hour() const;
    int minute() const;
    int second() const;
    int64_t microsecond() const;
    int weekday() const;    // 0 = Sunday
    int dayOfYear() const;  // 1..366

    // strftime patterns ("%Y-%m-%d", "%H:%M:%S"); %z/%Z give UTC for UTC values and the
    // device zone for wall-clock values.
    std::string format(std::string_view pattern) const;

    // For event payloads and dumps: {"text": "2017-05-26 18:00:01", "ticks": ..., "utc": false}.
    nlohmann::json toJson() const;
    static std::optional<DateTime> fromJson(const nlohmann::json& j);

private:
    DateTime(int64_t ticks, bool utc) : ticks_(ticks), utc_(utc) {}
    int64_t ticks_ = 0;  // microseconds since 1970-01-01 00:00:00 of its own reading
    bool utc_ = false;
};

}  // namespace calendar
