#pragma once
#include <functional>
#include <memory>
#include <string>
#include "engine/display/object.h"

namespace eng {
class Text;
}

// A pressable picture: the pressed picture shows while the finger is on it, and the action runs
// when the finger is lifted over it. Message popups, hint buttons and menus share it.
class imageButton : public eng::Group {
public:
    // A size of 0 takes the normal picture's natural size.
    imageButton(const std::string& normalPath, const std::string& pressedPath, float width = 0, float height = 0);
    static std::shared_ptr<imageButton> create(const std::string& normalPath, const std::string& pressedPath,
                                               float width = 0, float height = 0) {
        return std::make_shared<imageButton>(normalPath, pressedPath, width, height);
    }

    // Runs when the touch begins (a press sound) and when it ends over the button.
    std::function<void()> onPress;
    std::function<void(const eng::TouchEvent&)> onRelease;

    // A centred label on the button, in front of the pictures.
    std::shared_ptr<eng::Text> setLabel(const std::string& text, const std::string& font, float size);
    const std::shared_ptr<eng::Text>& label() const { return label_; }
    bool pressed() const { return pressedShown_; }

    // The button's own size, whatever its label or icon.
    float width() const override { return w_; }
    float height() const override { return h_; }

private:
    void showPressed(bool on);
    bool inside(float contentX, float contentY) const;
    std::shared_ptr<eng::Image> normal_, pressed_;
    std::shared_ptr<eng::Text> label_;
    bool pressedShown_ = false;
};

using ImageButtonPtr = std::shared_ptr<imageButton>;
