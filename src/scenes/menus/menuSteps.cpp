/*
 * Gives automation scripts two steps: one finds a display object by name and plays a finger press
 * and release at its middle, the other opens a gift panel. The constant at the end calls
 * addSteps() during static initialisation, so nothing else here has to call it. Each step returns
 * an empty string on success and a message when its arguments or the search fail.
 */
#include "scenes/menus/menuSteps.h"
#include <cmath>
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "scenes/menus/dailyGift.h"

namespace {

// Depth-first search; a hidden group ends it for its whole subtree, so a visible child of a hidden
// parent is not found.
eng::DisplayObject* findVisible(eng::DisplayObject& o, const std::string& name) {
    if (!o.visible) return nullptr;
    if (o.name == name) return &o;
    if (!o.isGroup()) return nullptr;
    auto& kids = static_cast<eng::Group&>(o).children();
    // Front-most first, as a finger would find it.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* f = findVisible(**it, name)) return f;
    return nullptr;
}

}  // namespace

namespace menuSteps {

void addSteps() {
    eng::Automation::instance().addStep(
        "tapName",
        [](eng::Engine& e, const std::vector<std::string>& a) -> std::string {
            if (a.size() != 1) return "tapName takes NAME";
            eng::DisplayObject* o = findVisible(e.stage().root(), a[0]);
            if (!o) return "no visible object named \"" + a[0] + "\"";
            eng::Vec2 c = o->localToContent(0, 0);
            // A group's origin need not be its middle, so the bounds decide: x 100 and width 60
            // give 130.
            if (o->isGroup()) {
                eng::RectF b = o->contentBounds();
                c = {b.x + b.w / 2, b.y + b.h / 2};
            }
            e.input().touch(eng::TouchPhase::Began, c.x, c.y);
            e.advance(0);
            e.input().touch(eng::TouchPhase::Ended, c.x, c.y);
            e.advance(0);
            return "";
        },
        "tapName NAME");
    eng::Automation::instance().addStep(
        "showGift",
        [](eng::Engine& e, const std::vector<std::string>& a) -> std::string {
            // Letting just these three strings through also means std::stoi below cannot throw.
            if (a.size() != 1 || (a[0] != "1" && a[0] != "2" && a[0] != "3")) return "showGift takes 1, 2 or 3";
            dailyGift::showGift(std::stoi(a[0]));
            e.advance(0);
            return "";
        },
        "showGift 1|2|3");
}

}  // namespace menuSteps

namespace {
[[maybe_unused]] const bool registered = (menuSteps::addSteps(), true);
}  // namespace
