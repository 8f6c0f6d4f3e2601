#include "calendar/ramadan.h"
#include <climits>
#include <cmath>
#include "calendar/network_clock.h"
#include "calendar/ramadan_table.h"
#include "config/app_configuration.h"
#include "settings/app_settings.h"
#include "storage/json_value.h"

using calendar::DateTime;
using calendar::Span;
namespace cfg = app_configuration;

namespace ramadan {

namespace {

// The day turns a few hours off midnight; a shift of days or more is a configuration mistake.
constexpr double kMaxHourShift = 48;

// A positive shift makes the day begin earlier: with 6 hours it turns at 18:00 local time.
DateTime shifted(DateTime localNow) {
    return localNow.addHours(cfg::getNumberIn(cfg::ramadanHourShift, -kMaxHourShift, kMaxHourShift));
}

// A Ramadan stays the one counted until the day normal mode would begin; then the next one's
// countdown shows.
constexpr int kDaysCurrent = 40;

// The remote start wins (a country may begin a day later); without one, or with one that does not
// read, the calendar's Ramadan that is current or next; past the calendar, the built-in date.
DateTime start(const DateTime& shiftedNow) {
    nlohmann::json remote = cfg::remoteValue(cfg::ramadanStart);
    if (remote.is_string())
        if (auto d = DateTime::parseConfigDate(remote.get<std::string>())) return *d;
    if (auto e = ramadan_table::currentOrNext(ramadan_table::entries(), shiftedNow, kDaysCurrent)) return e->start;
    if (auto d = DateTime::parseConfigDate(jsonAs<std::string>(cfg::defaultOf(cfg::ramadanStart), ""))) return *d;
    return DateTime();
}

std::optional<DateTime> networkNow() {
    NetworkClock* clock = NetworkClock::shared();
    return clock ? clock->localTime() : std::nullopt;
}

std::optional<bool> forcedMode() {
    std::string mode = cfg::getString(cfg::playMode);
    if (mode == "ramadan") return true;
    if (mode == "normal") return false;
    return std::nullopt;
}

bool modeOfDay(std::optional<int> day) { return !day || *day < 40; }

}  // namespace

int dayFrom(const DateTime& localNow, const DateTime& dayOne) {
    double day = std::ceil((shifted(localNow) - dayOne).days());
    if (!(day > INT_MIN && day < INT_MAX)) return day > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(day);
}

int dayAt(const DateTime& localNow) { return dayFrom(localNow, start(shifted(localNow))); }

std::optional<int> lastSynced() {
    // INT_MIN marks "nothing stored", because 0 and negative numbers are real days before the
    // start.
    int v = jsonAs<int>(app_settings::get(app_settings::radmadanLastSync), INT_MIN);
    if (v == INT_MIN) return std::nullopt;
    return v;
}

std::optional<int> peekDay() {
    auto now = networkNow();
    if (!now) return lastSynced();
    return dayAt(*now);
}

std::optional<int> ramadanDay() {
    auto now = networkNow();
    if (!now) return lastSynced();
    int day = dayAt(*now);
    // Writes only on a change; an empty lastSynced() differs from any day, so the first one is
    // stored too.
    if (lastSynced() != day) app_settings::set(app_settings::radmadanLastSync, day);
    return day;
}

std::optional<Span> tillRamadan() {
    auto now = networkNow();
    if (!now) return std::nullopt;
    DateTime at = shifted(*now);
    return start(at) - at;
}

bool inRamadanMode() {
    if (auto forced = forcedMode()) return *forced;
    return modeOfDay(ramadanDay());
}

bool peekRamadanMode() {
    if (auto forced = forcedMode()) return *forced;
    return modeOfDay(peekDay());
}

}  // namespace ramadan
