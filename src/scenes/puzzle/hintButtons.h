#pragma once
#include <string>
#include "content/clue.h"
#include "scenes/menus/imageButton.h"

// The two hint buttons under the question: the letter reveal on the left, and on the right the
// hint that fits the clue's kind.
namespace hintButtons {

enum class Action { reveal, remove, tellMore, shutter, radar, colour, doubleImg, addLight };

struct Choice {
    std::string icon;
    std::string label;
    Action action;
};

Choice left();
Choice right(const clue& c);

// A button's width and height for a question panel's width (102 high for a text clue, 101 for a picture).
float width(float questionWidth);
float height(float questionWidth);
inline constexpr float kCentreGap = 3;  // either side of the centre line
inline constexpr float kLabelSize = 34;
inline constexpr float kLabelMaxSize = 36;

// A button: its picture (the right or the left one), the icon near its right end and the label
// left of it, fitted to the room.
ImageButtonPtr make(bool rightSide, float w, float h, const Choice& choice, const std::string& font);

}  // namespace hintButtons
