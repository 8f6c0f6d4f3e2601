#pragma once
#include <string_view>
#include "calendar/date_time.h"

// Date checks read against the device's own clock (the store-review windows and the prize
// date), and a time-of-day window test.
namespace comm_datetime_utils {

// Whether hour:minute lies in start..end, both ends included; a window whose end comes before
// its start runs over midnight; a window with equal ends holds nothing.
bool isTimeInInterval(int hour, int minute, int startHour, int startMinute, int endHour, int endMinute);
// The same with "HH:MM" texts; a text that is not hour and minute gives false.
bool isTimeInIntervalStr(std::string_view time, std::string_view start, std::string_view end);
// Whether the date of a window still lies ahead on the device clock: 1 the first review
// window (never on Android), 2 the second, any other number the prize date.
bool withReviewGuy(int which);
// Whether the prize draw is on: a prize date is set and has come.
bool hasPrize();

// The device clock's local wall-clock time; moves when the player sets the phone's clock.
calendar::DateTime deviceLocalNow();

}  // namespace comm_datetime_utils
