/*
 * Builds the daily gift panel straight on the stage's top group and takes it down again. showGift
 * stores a new Panel in current(), which holds the one lasting strong reference; the button, the
 * Back hook and the removal timer keep weak ones and do nothing once it is gone. Both the OK bar
 * and Back go through leave, which starts the closing tweens and a timer that ends in removePanel.
 */
#include "scenes/menus/dailyGift.h"
#include <memory>
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "navigation/backNavigation.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "scenes/menus/menuWidgets.h"

namespace dailyGift {

namespace {

using namespace menuWidgets;

constexpr float kPanelHeight = 500;
constexpr int64_t kLeaveMs = 500;
// The cream band at the foot of a box, over the box's width: the day's text sits in it.
constexpr float kBandOverWidth = 0.2543859649122807f;

// The stage owns the panel's objects: a panel outlives neither them nor the engine.
struct Panel {
    std::weak_ptr<eng::Rect> shade;
    std::weak_ptr<eng::Group> group;
    bool leaving = false;
};
std::shared_ptr<Panel>& current() {
    static std::shared_ptr<Panel> p;
    return p;
}

// Either object may already be gone, so each is locked on its own. current() is cleared only if it
// still holds this panel, so taking down an older one leaves its successor registered.
void removePanel(const std::shared_ptr<Panel>& panel) {
    if (auto s = panel->shade.lock()) s->removeSelf();
    if (auto g = panel->group.lock()) g->removeSelf();
    if (current() == panel) current().reset();
}

// Slides the panel up off the screen and takes the dark layer to `shadeAlpha`, then removes both.
void leave(const std::shared_ptr<Panel>& panel, float shadeAlpha) {
    // A second tap or Back during the 500 ms slide must not restart the tweens or set another
    // timer.
    if (panel->leaving) return;
    panel->leaving = true;
    navigation::backNavigation().onBack = nullptr;
    auto& tr = eng::engine().transitions();
    eng::TweenProps up;
    // The group's origin is the middle of the 500-high body, so at y = -500 the body's lower edge
    // stands at -250, above the top.
    up.y = -kPanelHeight;
    if (auto g = panel->group.lock()) tr.to(g, up, timed(kLeaveMs));
    eng::TweenProps fade;
    fade.alpha = shadeAlpha;
    std::weak_ptr<Panel> weak = panel;
    eng::engine().timers().after(kLeaveMs, [weak] {
        if (auto p = weak.lock()) removePanel(p);
    });
    if (auto s = panel->shade.lock()) tr.to(s, fade, timed(kLeaveMs));
}

void addBox(eng::Group& g, int i, int n, float x, float b, float hb) {
    auto box = g.add<eng::Group>();
    box->name = "dailyGift.box" + std::to_string(i);
    box->setPosition(x, 0);
    auto img = box->add<eng::Image>(i == n ? "res/ui/dialog_gift_button.png" : "res/ui/dialog_gift_button_down.png", b,
                                    hb);
    if (i != n) img->tint = {0.98f, 0.98f, 0.98f, 1};
    // With a box 200 wide the band is about 51 high; the text above is centred in what remains of
    // the height.
    float band = kBandOverWidth * b;
    addLines(*box, std::to_string(i) + " x \n مساعدة", 38, 0, -hb / 2 + (hb - band) / 2);
    // In the middle of the cream band at the foot of the box.
    auto day = addText(*box, "يــوم " + std::to_string(i), 34, 0, (hb - band) / 2);
    day->setColor(colors::toRGB(colors::lightBlue));
    if (i == n) {
        // The 500 ms delay lets the panel finish its 400 ms entrance before today's box swells.
        eng::TweenProps grow;
        grow.xScale = grow.yScale = 1.05f;
        eng::engine().transitions().to(box, grow, timed(300, 500));
    }
}

}  // namespace

// A panel still up is removed at once, without its slide. An n outside 1 to 3 highlights no box.
void showGift(int n) {
    if (!eng::hasEngine()) return;
    if (auto old = current()) removePanel(old);
    auto panel = std::make_shared<Panel>();
    current() = panel;
    eng::Group& top = eng::engine().stage().top();
    auto& tr = eng::engine().transitions();
    const float W = screenWidth(), H = screenHeight();

    auto shade = addShade(top, 0);
    shade->name = "dailyGift.shade";
    panel->shade = shade;
    eng::TweenProps dark;
    dark.alpha = 0.6f;
    tr.to(shade, dark, timed(400));

    const float p = 0.95f * W;
    const float b = p / 3.8f, hb = b * 228 / 220, gap = b / 6;
    auto g = top.add<eng::Group>();
    g->name = "dailyGift";
    panel->group = g;
    auto mid = g->add<eng::Image>("res/ui/dialog_big_mid1px.png", p, kPanelHeight);
    mid->setPosition(W / 2, 0);
    // Centre of the first box: at W = 800, b is 200 and gap 33.3, which gives 166.7.
    float x1 = (W - 2 * gap - 3 * b) / 2 + b / 2;
    for (int i = 1; i <= 3; ++i) addBox(*g, i, n, x1 + float(i - 1) * (hb + gap), b, hb);
    auto band = g->add<eng::Image>("res/ui/dialog_big_top.png", p, p * 85 / 762);
    band->setPosition(W / 2, -230);
    addText(*g, "الجائزة اليومية", 50, W / 2, -230, p);
    addText(*g, "عُد غداً لتحصل على المزيد", 40, W / 2, 170);

    std::weak_ptr<Panel> weak = panel;
    auto ok = addButton(*g, "res/ui/dialog_gift_confirm.png", "res/ui/dialog_gift_confirm_down.png", p, p * 102 / 762,
                        W / 2, 275, [weak] {
                            if (auto pn = weak.lock()) leave(pn, 0.5f);
                        });
    ok->name = "dailyGift.ok";
    addText(*ok, "حســـــــــــناً", 50, 0, 0);

    // Into place: the panel's centre at two fifths of the screen.
    g->y = 0.4f * H - 100;
    g->alpha = 0;
    eng::TweenProps in;
    in.y = 0.4f * H;
    in.alpha = 1;
    tr.to(g, in, timed(400));

    navigation::backNavigation().onBack = [weak] {
        if (auto pn = weak.lock()) leave(pn, 0);
        return true;
    };
}

// Stays true while the panel slides out, until its objects are removed.
bool shown() { return current() && !current()->group.expired(); }

}  // namespace dailyGift
