// nasma-tool ramadan-start YEAR_AH: the day 1 Ramadan of a Hijri year begins, by the Umm al-Qura
// calendar (ICU's islamic-umalqura), printed as the game's ramadanStart value, e.g.
// "1 March 2025 00:00:01". The backend's seed puts it into the remote configuration.
// nasma-tool ramadan-table FIRST LAST: the same for a run of years, as the JSON table the game
// ships (res/calendar/ramadan.json) and falls back to when the configuration has no start.
#include <unicode/ucal.h>
#include <unicode/uclean.h>
#include <string>
#include <nlohmann/json.hpp>
#include "tool/tool.h"

namespace {

constexpr const char* kUsage = "usage: nasma-tool ramadan-start YEAR_AH (1300 to 1600)\n";
constexpr const char* kTableUsage = "usage: nasma-tool ramadan-table FIRST_AH LAST_AH (1300 to 1600)\n";
// ICU holds the Umm al-Qura tables for these years; outside them it would quietly fall back to
// the arithmetic calendar, which can be a day off.
constexpr int kFirstYear = 1300;
constexpr int kLastYear = 1600;
constexpr int kRamadan = 8;  // months count from 0

bool parseYear(const std::string& s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= kFirstYear && out <= kLastYear;
}

struct Calendar {
    UCalendar* cal = nullptr;
    // UCAL_DEFAULT: the calendar the locale's @calendar keyword names.
    Calendar(const char* locale, UErrorCode& status) {
        static const UChar kUtc[] = {'U', 'T', 'C', 0};
        cal = ucal_open(kUtc, -1, locale, UCAL_DEFAULT, &status);
    }
    ~Calendar() {
        if (cal) ucal_close(cal);
    }
};

// "1 March 2025 00:00:01" for 1446, or empty with the reason on io.err.
std::string startText(int year, tool::Io& io) {
    UErrorCode status = U_ZERO_ERROR;
    Calendar hijri("en@calendar=islamic-umalqura", status);
    Calendar gregorian("en@calendar=gregorian", status);
    if (U_FAILURE(status)) {
        io.err << "ramadan-start: ICU calendar: " << u_errorName(status) << "\n";
        return "";
    }
    ucal_clear(hijri.cal);
    ucal_setDate(hijri.cal, year, kRamadan, 1, &status);
    UDate start = ucal_getMillis(hijri.cal, &status);
    ucal_setMillis(gregorian.cal, start, &status);
    int y = ucal_get(gregorian.cal, UCAL_YEAR, &status);
    int m = ucal_get(gregorian.cal, UCAL_MONTH, &status);
    int d = ucal_get(gregorian.cal, UCAL_DATE, &status);
    if (U_FAILURE(status)) {
        io.err << "ramadan-start: ICU calendar: " << u_errorName(status) << "\n";
        return "";
    }
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // One second past midnight, as the game's own default is written.
    return std::to_string(d) + " " + kMonths[m] + " " + std::to_string(y) + " 00:00:01";
}

int startOfRamadan(std::vector<std::string>& args, tool::Io& io) {
    int year = 0;
    if (args.size() != 1 || !parseYear(args[0], year)) {
        io.err << kUsage;
        return tool::kUsage;
    }
    std::string text = startText(year, io);
    if (text.empty()) return tool::kFailed;
    io.out << text << "\n";
    return tool::kOk;
}

int table(std::vector<std::string>& args, tool::Io& io) {
    int first = 0, last = 0;
    if (args.size() != 2 || !parseYear(args[0], first) || !parseYear(args[1], last) || last < first) {
        io.err << kTableUsage;
        return tool::kUsage;
    }
    nlohmann::ordered_json starts = nlohmann::ordered_json::object();
    for (int year = first; year <= last; ++year) {
        std::string text = startText(year, io);
        if (text.empty()) return tool::kFailed;
        starts[std::to_string(year)] = text;
    }
    nlohmann::ordered_json out = {{"calendar", "islamic-umalqura"}, {"ramadanStart", starts}};
    io.out << out.dump(1) << "\n";
    return tool::kOk;
}

int runTable(std::vector<std::string>& args, tool::Io& io) {
    int code = table(args, io);
    u_cleanup();
    return code;
}

int run(std::vector<std::string>& args, tool::Io& io) {
    int code = startOfRamadan(args, io);
    u_cleanup();  // ICU's caches, so that leak checks see none
    return code;
}

const bool registered = tool::add(
    {"ramadan-start", "YEAR_AH", "prints when 1 Ramadan of a Hijri year begins (Umm al-Qura), as ramadanStart", run});
const bool tableRegistered = tool::add({"ramadan-table", "FIRST_AH LAST_AH",
                                        "prints the ramadanStart of every year from FIRST to LAST, as JSON", runTable});

}  // namespace
