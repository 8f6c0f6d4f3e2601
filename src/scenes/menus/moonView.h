#pragma once
#include <optional>
#include <string>
#include "engine/display/object.h"

// The moon of a day of the month: the dark disc of the full moon under the lit phase of the day.
// Days 1 to 15 wax; days 16 to 30 show the same phases turned upside down, waning.
namespace moonView {

inline constexpr const char* kFullMoon = "res/ui/moon/moon_day15.png";

struct Options {
    int day = 0;
    std::optional<std::string> darkColor;  // tint of the dark disc; none: no disc
    std::optional<std::string> fillColor;  // tint of the lit phase; none: as drawn
};

// The phase picture's number for a day (1 to 15 within the month, else outside that range).
int phaseIndex(int day);
// The phase picture of a day, or empty for a day outside 1 to 30.
std::string phaseImage(int day);
// The moon's turn in degrees.
float rotationOf(int day);

// Draws the moon into parent and returns its group, centred on the group's origin.
eng::GroupPtr create(eng::Group& parent, const Options& options);

}  // namespace moonView
