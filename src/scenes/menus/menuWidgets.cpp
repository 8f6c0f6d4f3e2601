/*
 * Shared building blocks for the menus: screen measures in content units, touch handling, and
 * helpers that add buttons, texts and dark layers to a group. The measures fall back to fixed
 * values when there is no engine, so layout sums still work without one. Additions are owned by
 * the parent group, and the returned pointer serves for further set-up.
 */
#include "scenes/menus/menuWidgets.h"
#include <cmath>
#include <vector>
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "platform/Sounds.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "scenes/menus/menuFonts.h"
#include "services/services.h"

namespace menuWidgets {

float screenWidth() { return eng::hasEngine() ? eng::engine().contentWidth() : 800.f; }
float screenHeight() { return eng::hasEngine() ? eng::engine().contentHeight() : 1422.f; }

// Converts the banner's pixels to content units. On a screen 1422 units and 1896 pixels high, a
// 100-pixel banner takes 75 units. Unknown screen sizes give 0, which also avoids dividing by
// zero.
float bannerHeight() {
    if (!eng::hasEngine()) return 0;
    const eng::RectF screen = eng::engine().screenInContent();
    const int px = app_context::device().pixelHeight;
    if (px <= 0 || !(screen.h > 0)) return 0;
    return float(services::get().banners().getHeightInPixels()) * screen.h / float(px);
}

// Counts 160 points to the inch, then multiplies by the content units per inch. On a screen 1422
// units and 5 inches high, 32 points are 0.2 inch, about 57 units. When the height in inches is
// unknown, a point counts as 2 units.
float pointsInContent(float points) {
    const double inches = app_context::device().displayInchesHigh;
    if (!eng::hasEngine() || !(inches > 0)) return points * 2;
    return points / 160 * eng::engine().screenInContent().h / float(inches);
}

Band safeBand(bool aboveBanner) {
    const auto& f = comm_device::facts();
    const eng::RectF screen = eng::hasEngine() ? eng::engine().screenInContent()
                                               : eng::RectF{0, 0, screenWidth(), screenHeight()};
    Band b;
    b.top = screen.y + float(f.safeAreaTop);
    b.bottom = screen.y + screen.h - float(f.safeAreaBottom) - (aboveBanner ? bannerHeight() : 0);
    return b;
}

// Makes any display object act like a button. Hits are judged by its bounding box in content
// coordinates, so the corners of a rotated target count too.
void makePressable(eng::DisplayObject& target, std::function<void(bool)> pressedLook, std::function<void()> act,
                   bool playTap) {
    eng::DisplayObject* self = &target;
    target.onTouch = [self, pressedLook = std::move(pressedLook), act = std::move(act),
                      playTap](const eng::TouchEvent& e) {
        auto& input = eng::engine().input();
        switch (e.phase) {
            case eng::TouchPhase::Began:
                if (playTap) Sounds::play(Sounds::tap);
                if (pressedLook) pressedLook(true);
                input.setFocus(self);
                break;
            case eng::TouchPhase::Moved:
                if (pressedLook) pressedLook(self->contentBounds().contains(e.x, e.y));
                break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Cancelled: {
                // Focus and look are put back before act runs, as act may change the screen. A
                // cancelled touch gets the same clean-up but never acts.
                input.setFocus(nullptr);
                if (pressedLook) pressedLook(false);
                bool inside = self->contentBounds().contains(e.x, e.y);
                if (e.phase == eng::TouchPhase::Ended && inside && act) act();
                break;
            }
        }
        return true;
    };
}

ImageButtonPtr addButton(eng::Group& parent, const std::string& normal, const std::string& pressed, float w, float h,
                         float x, float y, std::function<void()> onRelease) {
    auto b = imageButton::create(normal, pressed, w, h);
    parent.insert(b);
    b->setPosition(x, y);
    b->onPress = [] { Sounds::play(Sounds::tap); };
    // Without an action the button still shows its press and plays the tap sound.
    if (onRelease) b->onRelease = [act = std::move(onRelease)](const eng::TouchEvent&) { act(); };
    return b;
}

nlohmann::json centreOf(const eng::DisplayObject& o) {
    eng::Vec2 c = o.localToContent(0, 0);
    // Rounded to tenths, so 12.34 is reported as 12.3.
    return {std::round(c.x * 10) / 10, std::round(c.y * 10) / 10};
}

nlohmann::json rectOf(const eng::DisplayObject& o) {
    const eng::RectF b = o.contentBounds();
    auto tenth = [](float v) { return std::round(v * 10) / 10; };
    return {tenth(b.x), tenth(b.y), tenth(b.w), tenth(b.h)};
}

eng::TweenOptions timed(int64_t time, int64_t delay, eng::Easing easing, std::function<void()> done) {
    eng::TweenOptions o;
    o.time = time;
    o.delay = delay;
    o.easing = std::move(easing);
    o.onComplete = std::move(done);
    return o;
}

std::shared_ptr<eng::Rect> addShade(eng::Group& parent, float alpha) {
    eng::RectF scr = eng::hasEngine() ? eng::engine().screenInContent()
                                      : eng::RectF{0, 0, screenWidth(), screenHeight()};
    auto r = parent.add<eng::Rect>(scr.w, scr.h);
    // Anchored at its top-left corner, so that the screen rectangle's own origin can be used as
    // the position.
    r->setAnchor(0, 0);
    r->setPosition(scr.x, scr.y);
    r->fill = {0, 0, 0, 1};
    r->alpha = alpha;
    // Touches and taps end here, so nothing under the layer reacts while it is up.
    r->onTouch = [](const eng::TouchEvent&) { return true; };
    r->onTap = [](const eng::TapEvent&) { return true; };
    return r;
}

std::shared_ptr<eng::Text> addText(eng::Group& parent, const std::string& text, float size, float x, float y,
                                   float wrap) {
    auto t = parent.add<eng::Text>(text, menuFonts::font(), size, wrap);
    t->setPosition(x, y);
    return t;
}

// Each line becomes a text of its own, and the block as a whole is centred on (x, y).
eng::GroupPtr addLines(eng::Group& parent, const std::string& text, float size, float x, float y) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    // The rest after the last break; text without a break, even an empty one, still gives one
    // line, so the count below is at least 1.
    lines.push_back(text.substr(from));
    auto g = parent.add<eng::Group>();
    g->setPosition(x, y);
    const float step = 1.2f * size;
    // Two lines of size 38 step by 45.6 and stand at -22.8 and 22.8; a single line stands at 0.
    const float first = -step * float(lines.size() - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i) addText(*g, lines[i], size, 0, first + step * float(i));
    return g;
}

}  // namespace menuWidgets
