/*
 * Reads, shifts and prints dates as one number: microseconds since 1970-01-01 00:00:00, with a
 * flag telling whether they count in UTC or along a local wall clock. The parsers turn text into
 * that number, fieldsOf() and tmOf() split it into calendar fields again, and strftimeOf() prints
 * them. The time zone matters only where a value crosses between UTC and local time or a local
 * value is printed; those places reread TZ first and then ask the C library. Arithmetic works on
 * the bare number and ignores the flag, so callers must not mix the two kinds.
 */
#include "calendar/date_time.h"
#include <date/date.h>
#include <time.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <locale>
#include <regex>
#include <sstream>
#include <vector>

namespace calendar {

namespace {

using Micros = std::chrono::microseconds;
using TimePoint = date::sys_time<Micros>;
constexpr int64_t kTicksPerDay = 86400 * Span::kTicksPerSecond;

// Rounds towards minus infinity, where plain division rounds towards zero. floorDiv(-1500, 1000)
// is -2, not -1, which keeps times before 1970 in the second they belong to.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t secondsToTicks(double seconds) {
    // llround has no defined result for NaN or infinity, so these count as no time at all and
    // adding them changes nothing.
    if (!std::isfinite(seconds)) return 0;
    return std::llround(seconds * Span::kTicksPerSecond);
}

struct Fields {
    date::year_month_day ymd;
    int hour, minute, second;
    int64_t micros;
};

Fields fieldsOf(int64_t ticks) {
    TimePoint tp{Micros{ticks}};
    // Flooring to the day keeps the rest between 0 and one tick short of a day, even before 1970.
    // A value of -1 gives 1969-12-31 with 23:59:59 and 999999 microseconds.
    auto dayStart = date::floor<date::days>(tp);
    int64_t rest = (tp - dayStart).count();
    int64_t secs = rest / Span::kTicksPerSecond;
    return Fields{date::year_month_day{dayStart}, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60), rest % Span::kTicksPerSecond};
}

// Makes sure a changed TZ (the player travelling, a test switching zones) is seen.
void refreshZone() { ::tzset(); }

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Takes digits alone, with no sign or blank, and only within the given lengths. The callers allow
// four digits at most, so the sum cannot overflow.
std::optional<int> number(std::string_view s, size_t minLen, size_t maxLen) {
    if (!allDigits(s) || s.size() < minLen || s.size() > maxLen) return std::nullopt;
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// 1..12 for an English month name, full or its first three letters.
std::optional<int> monthNumber(std::string_view s) {
    static const std::array<const char*, 12> names = {"january",   "february", "march",    "april",
                                                      "may",       "june",     "july",     "august",
                                                      "september", "october",  "november", "december"};
    std::string l = lower(s);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string full = names[i];
        // Accepts the full name or exactly three letters: "Sep" and "September" give 9, "Sept"
        // gives nothing.
        if (l == full || (l.size() == 3 && full.compare(0, 3, l) == 0)) return static_cast<int>(i + 1);
    }
    return std::nullopt;
}

bool isWeekdayName(std::string_view s) {
    static const std::array<const char*, 7> names = {"sunday",   "monday", "tuesday", "wednesday",
                                                     "thursday", "friday", "saturday"};
    std::string l = lower(s);
    for (std::string full : names)
        if (l == full || (l.size() == 3 && full.compare(0, 3, l) == 0)) return true;
    return false;
}

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
    int64_t micros = 0;
};

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.ffffff".
std::optional<TimeOfDay> parseTime(std::string_view s) {
    TimeOfDay t;
    size_t c1 = s.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    size_t c2 = s.find(':', c1 + 1);
    auto h = number(s.substr(0, c1), 1, 2);
    // Minutes need both digits though the hour may have one: "8:05" is read, "8:5" is refused.
    auto m = number(s.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1), 2, 2);
    if (!h || !m) return std::nullopt;
    t.hour = *h;
    t.minute = *m;
    if (c2 != std::string_view::npos) {
        std::string_view sec = s.substr(c2 + 1);
        size_t dot = sec.find('.');
        auto sv = number(sec.substr(0, dot), 2, 2);
        if (!sv) return std::nullopt;
        t.second = *sv;
        if (dot != std::string_view::npos) {
            std::string_view frac = sec.substr(dot + 1);
            if (!allDigits(frac)) return std::nullopt;
            int64_t scale = Span::kTicksPerSecond;
            // Each digit is worth a tenth of the one before: ".25" adds 200000 and then 50000
            // microseconds. Digits past the sixth must still be digits but are cut off, not
            // rounded.
            for (size_t i = 0; i < frac.size() && i < 6; ++i) {
                scale /= 10;
                t.micros += (frac[i] - '0') * scale;
            }
        }
    }
    // 60 seconds is a leap second; it reads as the first second of the next minute.
    if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
    return t;
}

// A run of separators counts as one, so no token is empty. The tokens are views into the text
// passed in, which has to outlive them.
std::vector<std::string_view> tokens(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t b = s.find_first_not_of(separators, i);
        if (b == std::string_view::npos) break;
        size_t e = s.find_first_of(separators, b);
        if (e == std::string_view::npos) e = s.size();
        out.push_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

// Four digits, or the two of RFC 850, which fall in 1970..2069.
std::optional<int> httpYear(std::string_view s) {
    if (s.size() == 4) return number(s, 4, 4);
    auto y = number(s, 2, 2);
    if (!y) return std::nullopt;
    // The pivot lies between 69 and 70: "69" is 2069, "70" is 1970 and "94" is 1994.
    return *y < 70 ? 2000 + *y : 1900 + *y;
}

// Seconds east of UTC for a zone token; nullopt when it is not one.
std::optional<int> zoneOffset(std::string_view z) {
    std::string l = lower(z);
    if (l == "gmt" || l == "utc" || l == "ut" || l == "z") return 0;
    if (z.size() == 5 && (z[0] == '+' || z[0] == '-')) {
        auto hh = number(z.substr(1, 2), 2, 2);
        auto mm = number(z.substr(3, 2), 2, 2);
        if (!hh || !mm || *mm > 59) return std::nullopt;
        // "+0530" gives 5 * 3600 + 30 * 60 = 19800 seconds, and "-0330" gives -12600.
        int off = *hh * 3600 + *mm * 60;
        if (off > 14 * 3600) return std::nullopt;  // no zone on Earth is further off than 14:00
        return z[0] == '-' ? -off : off;
    }
    return std::nullopt;
}

std::tm tmOf(int64_t ticks) {
    Fields f = fieldsOf(ticks);
    std::tm tm{};
    tm.tm_year = static_cast<int>(f.ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(f.ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(f.ymd.day()));
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    date::sys_days d{f.ymd};
    tm.tm_wday = static_cast<int>(date::weekday{d}.c_encoding());
    // Counted from 1 January as 0, as struct tm wants it, so 1 February gives 31; dayOfYear() adds
    // the one back.
    tm.tm_yday = static_cast<int>((d - date::sys_days{f.ymd.year() / date::January / 1}).count());
    // Leaves it to mktime to find out whether daylight saving applies to the reading.
    tm.tm_isdst = -1;
    return tm;
}

std::string strftimeOf(const std::tm& tm, std::string_view pattern) {
    if (pattern.empty()) return {};
    std::string fmt(pattern);
    // strftime returns 0 both for "too small" and for an empty result; a marker tells them apart.
    fmt += '\x01';
    for (size_t size = 64; size <= 65536; size *= 4) {
        std::string buf(size, '\0');
        size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &tm);
        if (n > 0) {
            // The count includes the marker, which is the last character written, so one less cuts
            // it off. A result that does not fit even the largest buffer, 65536 bytes, comes back
            // empty.
            buf.resize(n - 1);
            return buf;
        }
    }
    return {};
}

// A wall-clock text: the date, then a 24-hour time whose seconds and their fraction may be left
// out.
std::regex wallClockShape(const char* date) {
    // The whole time part is optional, but if present it needs a blank before it and at least
    // hours and minutes: "2017-05-26 18:00" fits, "2017-05-26 18" does not.
    return std::regex(date + std::string(R"((?:[ \t]+\d{1,2}:\d{2}(?::\d{2}(?:\.\d{1,6})?)?)?)"));
}

// Microseconds since 1970-01-01 00:00:00 of a wall-clock reading, blanks around it aside. The
// library reads the fields and checks the calendar and the clock; the shape keeps out what it
// would take besides: a short year, fields run together, one-digit minutes, text after the time.
// No date is longer than a few dozen characters, and the matcher recurses once per character.
#if defined(__GNUC__) && !defined(__clang__)
// date::parse leaves its seconds unset when their read fails the stream, and never uses them
// then; GCC cannot see that through the inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::optional<int64_t> wallClockTicks(std::string_view text, const std::regex& shape,
                                      std::initializer_list<const char*> formats) {
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    // A text of blanks alone has no first character, which must be ruled out before the length is
    // computed. Up to 64 characters pass; longer ones never reach the recursive matcher.
    if (first == std::string_view::npos || last - first >= 64) return std::nullopt;
    std::string core(text.substr(first, last - first + 1));
    if (!std::regex_match(core, shape)) return std::nullopt;
    // The first format that uses up the whole text wins. Each try gets its own stream, because a
    // failed one has already consumed characters and keeps its error state.
    for (const char* format : formats) {
        std::istringstream in(core);
        in.imbue(std::locale::classic());  // English month names whatever the player's locale
        date::local_time<Micros> t;
        in >> date::parse(format, t);
        // The end check stops a shorter format from accepting a longer text: "%H:%M" would
        // otherwise read 18:00:30 and drop the seconds. fail() is asked first, since peeking at
        // the end can itself set the fail bit.
        if (!in.fail() && in.peek() == std::char_traits<char>::eof()) return t.time_since_epoch().count();
    }
    return std::nullopt;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

// --- Span ---

Span Span::fromSeconds(double seconds) { return Span(secondsToTicks(seconds)); }
double Span::days() const { return static_cast<double>(ticks_) / kTicksPerDay; }
double Span::seconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }

Span& Span::addSeconds(double seconds) {
    ticks_ += secondsToTicks(seconds);
    return *this;
}

std::string Span::format(std::string_view pattern) const {
    int64_t size = ticks_ < 0 ? -ticks_ : ticks_;
    // Prints the length as a time of day, with the sign and the whole days dropped. A span of
    // 90061 seconds leaves 3661 after one day and reads 01:01:01, and so does one of -90061.
    std::tm tm = tmOf(size % kTicksPerDay);
    return strftimeOf(tm, pattern);
}

// --- DateTime ---

std::optional<DateTime> DateTime::fromFields(int year, int month, int day, int hour, int minute, int second,
                                             int64_t micros, bool utc) {
    // Checked before the casts to unsigned below, which would turn a negative month or day into a
    // large number.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                             date::day{static_cast<unsigned>(day)}};
    // ok() knows the length of each month, so 30 February is refused. Second 60 is allowed and
    // simply carries over: 23:59:60 becomes 00:00:00 of the next day.
    if (!ymd.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || micros < 0 ||
        micros >= Span::kTicksPerSecond)
        return std::nullopt;
    int64_t days = date::sys_days{ymd}.time_since_epoch().count();
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return DateTime(secs * Span::kTicksPerSecond + micros, utc);
}

DateTime DateTime::fromEpochMs(int64_t epochMs) { return DateTime(epochMs * 1000, true); }

std::optional<DateTime> DateTime::parseHttpDate(std::string_view text) {
    std::vector<std::string_view> t;
    for (auto tok : tokens(text, " \t,")) {
        // RFC 850 joins the date with hyphens; a leading sign belongs to a zone offset.
        if (tok.find('-', 1) != std::string_view::npos && tok[0] != '-' && tok[0] != '+')
            for (auto part : tokens(tok, "-")) t.push_back(part);
        else t.push_back(tok);
    }
    // The weekday is dropped without being compared with the date. One that is neither a full name
    // nor three letters stays in the list and makes the token count wrong, so the text is refused.
    if (!t.empty() && isWeekdayName(t[0])) t.erase(t.begin());
    std::optional<int> day, month, year;
    std::optional<TimeOfDay> tod;
    int offset = 0;
    // Four tokens starting with a month name are the asctime form. Four that start with the day,
    // an RFC 1123 date without its zone, match neither branch and give nullopt.
    if (t.size() == 4 && monthNumber(t[0])) {
        // asctime: "Nov  6 08:49:37 1994", always GMT
        month = monthNumber(t[0]);
        day = number(t[1], 1, 2);
        tod = parseTime(t[2]);
        year = number(t[3], 4, 4);
    } else if (t.size() == 5) {
        // RFC 1123 "06 Nov 1994 08:49:37 GMT" and RFC 850 "06-Nov-94 08:49:37 GMT"
        day = number(t[0], 1, 2);
        month = monthNumber(t[1]);
        year = httpYear(t[2]);
        tod = parseTime(t[3]);
        auto z = zoneOffset(t[4]);
        if (!z) return std::nullopt;
        offset = *z;
    }
    if (!day || !month || !year || !tod) return std::nullopt;
    auto dt = fromFields(*year, *month, *day, tod->hour, tod->minute, tod->second, tod->micros, true);
    // The offset is seconds east of UTC, so it is taken away: 08:49:37 +0200 is 06:49:37 in UTC.
    if (dt) dt->addSeconds(-offset);
    return dt;
}

std::optional<DateTime> DateTime::parseConfigDate(std::string_view text) {
    static const std::regex shape = wallClockShape(R"(\d{1,2}[ \t]+[A-Za-z]+[ \t]+\d{4})");
    // Ordered from the longest format to the shortest. A date without a time becomes midnight, and
    // the result is a wall-clock reading with no zone attached.
    auto ticks = wallClockTicks(text, shape, {"%d %b %Y %H:%M:%S", "%d %b %Y %H:%M", "%d %b %Y"});
    if (!ticks) return std::nullopt;
    return DateTime(*ticks, false);
}

std::optional<DateTime> DateTime::parseIso(std::string_view text) {
    static const std::regex shape = wallClockShape(R"(\d{4}-\d{1,2}-\d{1,2})");
    std::string spaced(text);
    // The shape knows only blanks between date and time. A zone at the end, as in "18:00Z", is
    // still refused, because the shape allows nothing after the time.
    std::replace(spaced.begin(), spaced.end(), 'T', ' ');  // "2017-05-26T18:00" as with a blank
    auto ticks = wallClockTicks(spaced, shape, {"%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%Y-%m-%d"});
    if (!ticks) return std::nullopt;
    return DateTime(*ticks, false);
}

DateTime DateTime::toLocal() const {
    if (!utc_) return *this;
    refreshZone();
    // The zone is looked up for the whole second that holds the value, hence the floor for times
    // before 1970.
    int64_t secs = floorDiv(ticks_, Span::kTicksPerSecond);
    time_t tt = static_cast<time_t>(secs);
    std::tm tm{};
    long offset = 0;
    if (::localtime_r(&tt, &tm)) offset = tm.tm_gmtoff;
    // The number itself is moved by the offset and the flag cleared: 12:00 UTC in a zone three
    // hours east becomes a local 15:00. If the lookup failed, the offset is 0 and the reading
    // stays as it was in UTC.
    return DateTime(ticks_ + static_cast<int64_t>(offset) * Span::kTicksPerSecond, false);
}

int64_t DateTime::toEpochMs() const {
    int64_t ms = floorDiv(ticks_, 1000);
    if (utc_) return ms;
    refreshZone();
    int64_t secs = floorDiv(ticks_, Span::kTicksPerSecond);
    std::tm tm = tmOf(ticks_);
    time_t tt = ::mktime(&tm);
    if (tt == static_cast<time_t>(-1)) return ms;  // outside what the zone tables know: as UTC
    // struct tm carries whole seconds only, so the milliseconds are put back here. A local
    // 1970-01-01 00:00:01.5 three hours east of UTC has ms 1500 and secs 1; mktime gives -10799,
    // and the result is -10799000 + 500 = -10798500.
    return static_cast<int64_t>(tt) * 1000 + (ms - secs * 1000);
}

DateTime& DateTime::addSeconds(double seconds) {
    ticks_ += secondsToTicks(seconds);
    return *this;
}

// Moves the reading by plain elapsed hours, without a look at daylight saving: 24 hours added to a
// local value give the same time on the next day.
DateTime& DateTime::addHours(double hours) { return addSeconds(hours * 3600); }

DateTime& DateTime::add(Span span) {
    ticks_ += span.ticks();
    return *this;
}

// The flags are not compared. Taking a UTC value from a local one would leave the zone's offset in
// the span, so both sides should be of one kind.
Span DateTime::operator-(const DateTime& other) const { return Span::fromTicks(ticks_ - other.ticks_); }

int DateTime::year() const { return static_cast<int>(fieldsOf(ticks_).ymd.year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(fieldsOf(ticks_).ymd.month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(fieldsOf(ticks_).ymd.day())); }
int DateTime::hour() const { return fieldsOf(ticks_).hour; }
int DateTime::minute() const { return fieldsOf(ticks_).minute; }
int DateTime::second() const { return fieldsOf(ticks_).second; }
int64_t DateTime::microsecond() const { return fieldsOf(ticks_).micros; }
// 0 is Sunday and 6 is Saturday, as in struct tm.
int DateTime::weekday() const { return tmOf(ticks_).tm_wday; }
int DateTime::dayOfYear() const { return tmOf(ticks_).tm_yday + 1; }

std::string DateTime::format(std::string_view pattern) const {
    std::tm tm = tmOf(ticks_);
    if (utc_) {
        // Set by hand so that the zone patterns print UTC values as GMT with no offset, whatever
        // the player's zone is.
        tm.tm_isdst = 0;
        tm.tm_gmtoff = 0;
        tm.tm_zone = "GMT";
    } else {
        // The zone's name and offset for this reading, as mktime finds them.
        refreshZone();
        // mktime rewrites the fields it is given, so it works on a copy and only the zone details
        // are taken over. A local reading that the clocks skip in spring is therefore printed just
        // as it stands.
        std::tm probe = tm;
        if (::mktime(&probe) != static_cast<time_t>(-1)) {
            tm.tm_isdst = probe.tm_isdst;
            tm.tm_gmtoff = probe.tm_gmtoff;
            tm.tm_zone = probe.tm_zone;
        } else {
            tm.tm_isdst = 0;
        }
    }
    return strftimeOf(tm, pattern);
}

nlohmann::json DateTime::toJson() const {
    // The text is there for a human reader; fromJson() restores the value from the ticks and the
    // flag and ignores it.
    return {{"text", format("%Y-%m-%d %H:%M:%S")}, {"ticks", ticks_}, {"utc", utc_}};
}

std::optional<DateTime> DateTime::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto ticks = j.find("ticks");
    if (ticks == j.end() || !ticks->is_number_integer()) return std::nullopt;
    auto utc = j.find("utc");
    // A missing flag, or one that is not a boolean, makes the value a local reading, while missing
    // or non-integer ticks have already been refused above.
    return DateTime(ticks->get<int64_t>(), utc != j.end() && utc->is_boolean() && utc->get<bool>());
}

}  // namespace calendar
