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
    eng::RectF scr = e.screenInContent();
    auto bg = std::make_shared<eng::Image>(kImage, 800, 1422);
    bg->name = kName;
    bg->setPosition(scr.x + scr.w / 2, scr.y + scr.h / 2);
    bg->setScale(std::max(scr.w / 800, scr.h / 1422));
    // Behind whatever else the layer holds.
    layer.insert(bg);
    layer.moveToBack(bg.get());
}

}  // namespace appBackground
