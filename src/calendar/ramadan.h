#pragma once
#include <optional>
#include "calendar/date_time.h"

// The Ramadan day of the network time. The last day computed is kept in the user settings,
// so that the days already reached stay open on a later launch without network.
namespace ramadan {

// The current day (0 or less before Ramadan, above 30 after it), stored for later; without a
// synced clock the stored day, or nullopt when none was ever computed.
std::optional<int> ramadanDay();
// The stored day, or nullopt.
std::optional<int> lastSynced();
// The time left until day 1 begins (negative once it has); nullopt before the clock syncs.
std::optional<calendar::Span> tillRamadan();
// Forced by `playMode` "ramadan" / "normal"; else true until day 40 and while no day is known.
bool inRamadanMode();

// The day that a local network time falls in.
int dayAt(const calendar::DateTime& localNow);
// The day a local time falls in when day 1 begins at `start` (the hour shift applied).
int dayFrom(const calendar::DateTime& localNow, const calendar::DateTime& start);
// ramadanDay() and inRamadanMode() without storing anything (state dumps).
std::optional<int> peekDay();
bool peekRamadanMode();

}  // namespace ramadan
