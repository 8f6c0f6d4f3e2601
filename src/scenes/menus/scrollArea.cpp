#include "scenes/menus/scrollArea.h"
#include <algorithm>
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace {
constexpr float kWheelStep = 120;  // content units a wheel notch scrolls
}

scrollArea::scrollArea(float left, float top, float w, float h) {
    x = left;
    y = top;
    w_ = w;
    h_ = h;
    // Behind the content: touches between the tiles move the area.
    catcher_ = add<eng::Rect>(w, h);
    catcher_->setAnchor(0, 0);
    catcher_->visible = false;
    catcher_->hitTestable = true;
    catcher_->onTouch = [this](const eng::TouchEvent& ev) { return drag(ev); };
    content_ = add<eng::Group>();
    // On the desktop the wheel scrolls as a finger would: a notch moves a row's height or so.
    onWheel = [this](float notches) {
        scrollTo(content_->y + notches * kWheelStep);
        return true;
    };
}

std::shared_ptr<scrollArea> scrollArea::create(eng::Group& parent, float left, float top, float w, float h) {
    auto a = std::make_shared<scrollArea>(left, top, w, h);
    parent.insert(a);
    return a;
}

void scrollArea::setContentHeight(float h) {
    contentHeight_ = h;
    scrollTo(content_->y);
}

float scrollArea::minScroll() const { return std::min(0.f, h_ - contentHeight_); }

void scrollArea::scrollTo(float py) { content_->y = std::clamp(py, minScroll(), 0.f); }

void scrollArea::takeOver(const eng::TouchEvent& ev) {
    // From where the finger came down, so that the days stay under it.
    startScroll_ = content_->y;
    startY_ = ev.yStart;
    eng::engine().input().setFocus(catcher_.get());
}

bool scrollArea::drag(const eng::TouchEvent& ev) {
    switch (ev.phase) {
        case eng::TouchPhase::Began: takeOver(ev); break;
        case eng::TouchPhase::Moved: scrollTo(startScroll_ + ev.y - startY_); break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Cancelled:
            scrollTo(startScroll_ + ev.y - startY_);
            eng::engine().input().setFocus(nullptr);
            break;
    }
    return true;
}
