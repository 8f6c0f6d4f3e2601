#pragma once
#include <optional>
#include <stdexcept>
#include <string_view>
#include "engine/display/geometry.h"

// The app's named colours. A colour text is "#" and eight hex digits: alpha, red, green, blue.
namespace colors {

inline constexpr const char* transparent = "#00000000";
inline constexpr const char* hintTextColor = "#ffff0000";
inline constexpr const char* cellTextDefault = "#ff000000";
inline constexpr const char* hintCounter = "#ffa30c50";
inline constexpr const char* wordHolderTileColor = "#fff1e57a";
inline constexpr const char* keyColor = "#ffaabb00";
inline constexpr const char* lightBlue = "#ff0163a2";
inline constexpr const char* darkBlue = "#ff0c99b6";
inline constexpr const char* newBlue = "#ff0163a2";
inline constexpr const char* newGreen = "#FF1292A3";
inline constexpr const char* yellow = "#fffee15e";
inline constexpr const char* redYellow = "#fff6ab00";
inline constexpr const char* red = "#ffee4000";
inline constexpr const char* green = "#ff3da428";
inline constexpr eng::Color whiteRgb{1, 1, 1, 1};

inline constexpr const char* kHexFormatMessage = "The hex value must be passed in the form of #XXXXXX";

// Thrown by toRGB for a text that is not a colour text.
class BadColor : public std::invalid_argument {
public:
    BadColor() : std::invalid_argument(kHexFormatMessage) {}
};

// Red, green, blue and alpha, each the two-digit hex value / 255. Throws BadColor when the
// text is not nine characters of "#" and hex digits.
eng::Color toRGB(std::string_view hex);
// The same without throwing, for texts that come from outside (remote values).
std::optional<eng::Color> parse(std::string_view hex);

eng::Color header();
eng::Color mainButtons();
eng::Color mainButtonsPressed();

}  // namespace colors
