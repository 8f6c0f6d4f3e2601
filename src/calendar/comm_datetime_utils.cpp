/*
 * Answers yes-or-no questions about time by reducing them to comparisons of plain numbers: minutes
 * since midnight for the daily windows, differences between DateTimes for the configured dates.
 * Configured dates carry no zone, so they are compared with the device's local reading. Text that
 * cannot be read makes the answer false.
 */
#include "calendar/comm_datetime_utils.h"
#include <charconv>
#include <optional>
#include <vector>
#include "config/app_configuration.h"
#include "engine/core/clock.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"

using calendar::DateTime;
namespace cfg = app_configuration;

namespace comm_datetime_utils {

namespace {

struct HourMinute {
    int hour, minute;
};

// The whole text must be used up, so "5x", " 5" and an empty piece give nullopt.
std::optional<int> wholeNumber(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "HH:MM"; a run of colons counts as one, empty pieces are dropped.
std::optional<HourMinute> hourMinute(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t i = 0;
    // "18::30" gives the pieces 18 and 30: the empty stretch between the colons fails colon > i.
    // Without a further colon the piece runs to the end, and i then passes the size and ends the
    // loop.
    while (i <= text.size()) {
        size_t colon = text.find(':', i);
        if (colon == std::string_view::npos) colon = text.size();
        if (colon > i) pieces.push_back(text.substr(i, colon - i));
        i = colon + 1;
    }
    // Pieces after the second are ignored: "18:30:45" reads as 18:30.
    if (pieces.size() < 2) return std::nullopt;
    auto h = wholeNumber(pieces[0]);
    auto m = wholeNumber(pieces[1]);
    if (!h || !m) return std::nullopt;
    return HourMinute{*h, *m};
}

// A configured date, or nullopt for "xxx", the empty text and anything unreadable.
std::optional<DateTime> configuredDate(cfg::Key key) {
    std::string text = cfg::getString(key);
    if (text.empty() || text == cfg::kNone) return std::nullopt;
    return DateTime::parseConfigDate(text);
}

}  // namespace

bool isTimeInInterval(int hour, int minute, int startHour, int startMinute, int endHour, int endMinute) {
    int t = hour * 60 + minute;
    int s = startHour * 60 + startMinute;
    int e = endHour * 60 + endMinute;
    if (s < e) return s <= t && t <= e;
    // For 22:00 to 06:00, s is 1320 and e is 360: 23:30 (1410) passes as t >= s, 05:00 (300) as t
    // <= e, and 12:00 (720) fails both.
    if (e < s) return t <= e || t >= s;
    return false;
}

bool isTimeInIntervalStr(std::string_view time, std::string_view start, std::string_view end) {
    auto t = hourMinute(time), s = hourMinute(start), e = hourMinute(end);
    if (!t || !s || !e) return false;
    return isTimeInInterval(t->hour, t->minute, s->hour, s->minute, e->hour, e->minute);
}

DateTime deviceLocalNow() { return DateTime::fromEpochMs(app_context::clock().wallMs()).toLocal(); }

bool withReviewGuy(int which) {
    if (which == 1 && comm_device::facts().isAndroid) return false;
    cfg::Key key = which == 1 ? cfg::adsFsReviewDate3 : which == 2 ? cfg::adsFsReviewDate4 : cfg::prizeShowDate;
    auto date = configuredDate(key);
    // A fraction of a day counts as ahead; the exact moment does not. For the prize date this is
    // the opposite of hasPrize(), so at one instant just one of the two holds.
    return date && (*date - deviceLocalNow()).days() > 0;
}

bool hasPrize() {
    auto date = configuredDate(cfg::prizeShowDate);
    return date && (*date - deviceLocalNow()).ticks() <= 0;
}

}  // namespace comm_datetime_utils
