#pragma once
#include <memory>
#include "engine/display/object.h"

// A vertically scrolling area without bounce: the content follows the finger and stops at its
// ends. Objects inside that take touches hand a drag over with takeOver().
class scrollArea : public eng::Group {
public:
    // The area's top-left corner at (left, top) in the parent, w × h.
    scrollArea(float left, float top, float w, float h);
    static std::shared_ptr<scrollArea> create(eng::Group& parent, float left, float top, float w, float h);

    eng::Group& content() { return *content_; }
    // The content's height, with the empty space below it.
    void setContentHeight(float h);
    float scrollY() const { return content_->y; }
    void scrollTo(float y);
    float minScroll() const;

    // A drag that began on something inside: from now on the area follows the touch, as from
    // where it began.
    void takeOver(const eng::TouchEvent& ev);

    float viewWidth() const { return w_; }
    float viewHeight() const { return h_; }

private:
    bool drag(const eng::TouchEvent& ev);
    eng::GroupPtr content_;
    std::shared_ptr<eng::Rect> catcher_;
    float contentHeight_ = 0;
    float startScroll_ = 0, startY_ = 0;
};

using ScrollAreaPtr = std::shared_ptr<scrollArea>;
