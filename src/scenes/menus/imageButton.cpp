/*
 * Swaps two pictures of equal size as a finger moves on and off them, and runs onRelease only for
 * a touch that ends inside. The touch handler holds the input focus from Began to Ended or
 * Cancelled, and showPressed keeps exactly one picture visible.
 */
#include "scenes/menus/imageButton.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"

imageButton::imageButton(const std::string& normalPath, const std::string& pressedPath, float width, float height) {
    normal_ = width > 0 && height > 0 ? add<eng::Image>(normalPath, width, height) : add<eng::Image>(normalPath);
    w_ = normal_->width();
    h_ = normal_->height();
    // Takes the normal picture's final size, so the hit area fits both; without a pressed path the
    // look does not change.
    pressed_ = add<eng::Image>(pressedPath.empty() ? normalPath : pressedPath, w_, h_);
    pressed_->visible = false;
    onTouch = [this](const eng::TouchEvent& ev) {
        auto& input = eng::engine().input();
        switch (ev.phase) {
            case eng::TouchPhase::Began:
                input.setFocus(this);
                showPressed(true);
                if (onPress) onPress();
                break;
            case eng::TouchPhase::Moved: showPressed(inside(ev.x, ev.y)); break;
            case eng::TouchPhase::Ended: {
                bool over = inside(ev.x, ev.y);
                // Look and focus are restored before the action, which may remove the button.
                showPressed(false);
                input.setFocus(nullptr);
                if (over && onRelease) {
                    auto action = onRelease;  // the action may remove the button
                    action(ev);
                }
                break;
            }
            case eng::TouchPhase::Cancelled:
                showPressed(false);
                input.setFocus(nullptr);
                break;
        }
        return true;
    };
    // The tap that follows the touch belongs to the button too.
    onTap = [](const eng::TapEvent&) { return true; };
}

// Replaces any earlier label, so a pointer kept from a previous call is no longer the one on the
// button.
std::shared_ptr<eng::Text> imageButton::setLabel(const std::string& text, const std::string& font, float size) {
    if (label_) label_->removeSelf();
    label_ = add<eng::Text>(text, font, size);
    return label_;
}

void imageButton::showPressed(bool on) {
    pressedShown_ = on;
    normal_->visible = !on;
    pressed_->visible = on;
}

bool imageButton::inside(float cx, float cy) const {
    eng::Vec2 p = contentToLocal(cx, cy);
    // Local coordinates start at the centre and the edges count as inside: a width of 220 accepts
    // x from -110 to 110.
    return p.x >= -w_ / 2 && p.x <= w_ / 2 && p.y >= -h_ / 2 && p.y <= h_ / 2;
}
