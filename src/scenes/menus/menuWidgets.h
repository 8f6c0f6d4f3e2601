#pragma once
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/anim/transitions.h"
#include "engine/display/object.h"
#include "engine/display/text_object.h"
#include "scenes/menus/imageButton.h"

// Small pieces the menu screens share: the two-picture button, the dark layer of a modal panel
// and the screen's size in content units.
namespace menuWidgets {

// The name of the coin beside a header's balance, where bought coins fly to.
inline constexpr const char* kBalanceIcon = "coins.balanceIcon";

// The content width and height of the screen.
float screenWidth();
float screenHeight();
// The banner's strip in content units, as tall as the banner service says it is.
float bannerHeight();
// The screen's band free of the device's insets and, when aboveBanner, of the banner that stands
// on the bottom inset: what the player must see or tap stays in it.
struct Band {
    float top = 0, bottom = 0;
    float height() const { return bottom - top; }
};
Band safeBand(bool aboveBanner);
// A length given in points (a 160th of an inch of the display) in content units: what a finger
// needs is the same on every screen.
float pointsInContent(float points);
// A two-picture button added to parent at (x, y) that plays `tap` when pressed and calls
// onRelease when the finger is lifted over it; a size of 0 takes the picture's own.
ImageButtonPtr addButton(eng::Group& parent, const std::string& normal, const std::string& pressed, float w, float h,
                         float x, float y, std::function<void()> onRelease);

// The touch handling of a button on any group: pressed look while touched, action on lifting
// inside. `pressedLook(true/false)` changes the look; `act` runs on a release over the group.
void makePressable(eng::DisplayObject& target, std::function<void(bool)> pressedLook, std::function<void()> act,
                   bool playTap = true);

// An object's position on the screen, [x, y] to a tenth, for the automation dump.
nlohmann::json centreOf(const eng::DisplayObject& o);
// Where an object is drawn, [left, top, width, height] to a tenth, for the automation dump.
nlohmann::json rectOf(const eng::DisplayObject& o);

// Transition options: time, delay, easing (linear when empty) and completion.
eng::TweenOptions timed(int64_t time, int64_t delay = 0, eng::Easing easing = {}, std::function<void()> done = {});

// A black layer over the whole screen at the given alpha that takes every touch and tap.
std::shared_ptr<eng::Rect> addShade(eng::Group& parent, float alpha);

// A text in the user's font, centred at (x, y).
std::shared_ptr<eng::Text> addText(eng::Group& parent, const std::string& text, float size, float x, float y,
                                   float wrap = 0);

// A text of several lines ("\n") as one text per line, centred at (x, y) as a block, the lines
// 1.2 × size apart: the interface font's own line height is about twice its size, too loose
// for the small two-line labels. Returns the block's group.
eng::GroupPtr addLines(eng::Group& parent, const std::string& text, float size, float x, float y);

}  // namespace menuWidgets
