#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Text;
}

// The app's text model. Answers, decoys and keyboard letters are Arabic in UTF-8, where every
// letter is two bytes: so a space byte is one character and any other byte starts a two-byte
// character. Letters are never folded (أ and ا are different letters).
namespace stringUtils {

// The text cut into characters. A lone byte at the very end (a text that is not Arabic letters
// and spaces) is a character of its own; nothing is read past the end.
std::vector<std::string> strToArr(std::string_view text);
// The number of characters of strToArr.
int strLen(std::string_view text);
// The character at a position from 1, or nothing outside the text.
std::optional<std::string> charAt(std::string_view text, int pos);

// Shrinks the text's font size until it fits the width and height, by bisection between 10
// and maxSize; it ends on the largest size found that fits (10 when none does).
void fixTextSize(eng::Text& text, float maxSize, float maxWidth, float maxHeight);

// The app's own easing curves, (elapsed, duration, start, change) -> value.
float inOutCubicOvershoot(float t, float d, float b, float c);
float overShoot(float t, float d, float b, float c);
// Makes both curves known to the engine's transitions by these names. Done at load of this
// module as well; calling it again is harmless.
void registerEasings();

}  // namespace stringUtils
