/*
 * Places a picture centred behind a group's other objects, large enough to cover the screen.
 */
#include "navigation/appBackground.h"
#include <algorithm>
#include "engine/core/engine.h"
#include "engine/display/stage.h"

namespace appBackground {

namespace {
constexpr const char* kName = "app.background";
}

void show() {
    if (!eng::hasEngine()) return;
    auto& e = eng::engine();
    eng::Group& layer = e.stage().background();
    if (layer.find(kName)) return;
    cover(layer, kImage)->name = kName;
}

std::shared_ptr<eng::Image> cover(eng::Group& parent, const char* image) {
    eng::RectF scr = eng::engine().screenInContent();
    auto bg = std::make_shared<eng::Image>(image, 800, 1422);
    bg->setPosition(scr.x + scr.w / 2, scr.y + scr.h / 2);
    // The larger ratio leaves no gaps: an area of 1000 by 1422 gives 1.25 and 1, so 1.25 is used
    // and the height overflows.
    bg->setScale(std::max(scr.w / 800, scr.h / 1422));
    // Behind whatever else the group holds.
    parent.insert(bg);
    parent.moveToBack(bg.get());
    return bg;
}

}  // namespace appBackground
