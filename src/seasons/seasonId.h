#pragma once

#include <string>

namespace seasons {

// The season the game ships with: the Hijri year of its Ramadan.
inline constexpr const char* kShippedSeasonId = "1448";

// The id of the season the game plays now ("1448" until another season has been activated).
// Stores that keep a player's progress per season key it by this id.
std::string activeSeasonId();

// Made the active season by the seasons room once a season is verified and its Ramadan has begun.
void setActiveSeasonId(const std::string& id);

// A season id is a Hijri year of four digits (1440 to 1500, the years the calendar knows).
bool isSeasonId(const std::string& id);

}  // namespace seasons
