/*
 * Slides a share tab and a column of service buttons in and out at the panel's edge, and hands a
 * screenshot with a text to the chosen service. The calls build on each other: showShareIcons
 * starts a new Visit, placeShareIcons sets the positions and keeps the layout, and
 * buildShareHeader reads that layout. The one module-wide visit is shared by the handlers, the
 * sharing and the dump. It holds weak pointers, so the scene's view owns the display objects and a
 * late call finds nothing instead of a dead object.
 */
#include "scenes/puzzle/questionShare.h"
#include <cmath>
#include <memory>
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/services/services.h"
#include "platform/Sounds.h"
#include "platform/app_context.h"
#include "platform/colors.h"
#include "services/services.h"
#include "social/ShareNetwork.h"

namespace questionShare {
namespace {

namespace cfg = app_configuration;
constexpr const char* kFolder = "res/ui/share/";
constexpr float kButtonAreaW = 130, kButtonAreaH = 110;
constexpr float kTabArea = 125;
constexpr float kHeaderHeight = 92;

// A service button or the share tab.
struct Control {
    std::string service;  // empty for the tab
    std::weak_ptr<eng::Group> group;
    std::weak_ptr<eng::Image> pressed;
    // While false, the touch and tap handlers turn the control's events down.
    bool enabled = false;
    // The x positions folded out and tucked in, filled by placeShareIcons.
    float showX = 0, hideX = 0;
};

// What one visit of the puzzle screen made.
struct Visit {
    Control tab;
    std::vector<Control> buttons;
    services::QuestionLayout layout;
    // The scene's ordinary header, hidden while the branded one is captured.
    std::weak_ptr<eng::DisplayObject> header;
    std::weak_ptr<eng::Group> shareHeader;
    std::weak_ptr<eng::Image> logo;
};
// Replaced as a whole by showShareIcons, so the handlers must look controls up here at each event
// and not keep pointers into it.
Visit visit;

void slide(Control& c, float x, int64_t ms, int64_t delayMs = 0) {
    auto g = c.group.lock();
    if (!g) return;
    eng::TweenProps p;
    p.x = x;
    eng::TweenOptions o;
    o.time = ms;
    o.delay = delayMs;
    auto& tr = eng::engine().transitions();
    // A slide still running would otherwise compete with the new one for x.
    tr.cancelObject(g.get());
    tr.to(g, p, o);
}

// The pressed picture swells a little and moves right while the finger is down.
void pressFeedback(Control& c, bool down, eng::DisplayObject* area) {
    auto img = c.pressed.lock();
    if (!img) return;
    auto& e = eng::engine();
    auto& tr = e.transitions();
    tr.cancelObject(img.get());
    eng::TweenProps p;
    eng::TweenOptions o;
    if (down) {
        Sounds::play(Sounds::tap);
        // Focus keeps the touch with this area, so that the release arrives here even if the
        // finger has moved off; the other branch gives it back.
        e.input().setFocus(area);
        img->visible = true;
        p.xScale = 1.04f;
        p.yScale = 1.03f;
        p.x = 10;
        o.time = 100;
    } else {
        p.xScale = 1;
        p.yScale = 1;
        p.x = 0;
        o.time = 120;
        // The tween may end after the picture is gone, so its completion holds only a weak
        // pointer.
        std::weak_ptr<eng::Image> weak = img;
        // Hidden only when the picture has shrunk back, so that the release can be seen.
        o.onComplete = [weak] {
            if (auto i = weak.lock()) i->visible = false;
        };
        e.input().setFocus(nullptr);
    }
    tr.to(img, p, o);
}

// Each control finds itself again by its place: the tab is -1.
Control* controlAt(int index) {
    // The handlers store this index because a pointer into buttons would dangle when the vector
    // grows or the visit is replaced. An index past the end gives null.
    if (index < 0) return &visit.tab;
    return size_t(index) < visit.buttons.size() ? &visit.buttons[size_t(index)] : nullptr;
}

void toggleShareAppear(bool shown);
void shareTo(const std::string& service);

Control makeControl(eng::Group& view, const std::string& service, const std::string& image,
                    const std::string& pressedImage, float areaW, float areaH, int index) {
    auto g = view.add<eng::Group>();
    g->name = service.empty() ? "questionShare.tab" : "questionShare." + service;
    auto area = g->add<eng::Rect>(areaW, areaH);
    // The area is not drawn but still takes the touches for the pictures added after it.
    area->visible = false;
    area->hitTestable = true;
    g->add<eng::Image>(image);
    auto pressed = g->add<eng::Image>(pressedImage);
    pressed->visible = false;
    area->onTouch = [index](const eng::TouchEvent& ev) {
        Control* c = controlAt(index);
        // A disabled control reports the event as not handled.
        if (!c || !c->enabled) return false;
        if (ev.phase == eng::TouchPhase::Began) pressFeedback(*c, true, ev.target);
        else if (ev.phase == eng::TouchPhase::Ended || ev.phase == eng::TouchPhase::Cancelled)
            pressFeedback(*c, false, ev.target);
        return true;
    };
    area->onTap = [index](const eng::TapEvent&) {
        Control* c = controlAt(index);
        if (!c || !c->enabled) return false;
        // A tap on the tab only folds the buttons out; sharing starts from a button.
        if (index < 0) toggleShareAppear(false);
        else shareTo(c->service);
        return true;
    };
    Control c;
    c.service = service;
    c.group = g;
    c.pressed = pressed;
    // The empty service marks the tab, which can be tapped from the start; the buttons wait until
    // they are folded out.
    c.enabled = service.empty();
    return c;
}

// Folds the buttons out (shown false) or back in (shown true, after a share).
void toggleShareAppear(bool shown) {
    for (auto& b : visit.buttons) {
        slide(b, shown ? b.hideX : b.showX, kFoldMs);
        // Switched at the start of the slide, not at its end, and opposite to the tab's flag
        // below, so that tab and buttons take taps by turns.
        b.enabled = !shown;
    }
    slide(visit.tab, shown ? visit.tab.showX : visit.tab.hideX, kFoldMs);
    visit.tab.enabled = shown;
}

// Swaps the ordinary look for the branded one and back. shareTo calls it in a pair around the
// screenshot, so true must be followed by false or the scene stays without its header.
void setShareLook(bool sharing) {
    if (auto h = visit.header.lock()) h->visible = !sharing;
    for (auto& b : visit.buttons)
        if (auto g = b.group.lock()) g->visible = !sharing;
    if (auto s = visit.shareHeader.lock()) s->visible = sharing;
    if (auto l = visit.logo.lock()) l->visible = sharing;
    // The banner service gets the opposite value: false while the picture is being taken, true
    // again afterwards.
    services::get().banners().setCaptured(!sharing);
}

void shareTo(const std::string& service) {
    auto& e = eng::engine();
    setShareLook(true);
    // The swapped look has to be drawn before the screenshot, which would otherwise be taken with
    // the old frame still in place.
    e.drawFrame();
    std::string path = eng::joinPath(app_context::docsDir(), kPictureName);
    const bool saved = e.saveScreenshot(path);
    // Restored before the result is looked at, so a failed save also brings the ordinary look
    // back.
    setShareLook(false);
    if (!saved) {
        eng::logWarning("questionShare", "cannot save " + path);
        // A failed save does not stop the sharing: the text still goes out, with an empty path.
        path.clear();
    }
    std::string text = shareText();
    // Handed over even if the scene goes meanwhile.
    e.timers().after(kShareDelayMs, [service, text, path] {
        eng::engine().services().share().share(service, text, path);
        eng::logDebug("", "share Q done");
    });
    // The buttons fold back at once, without waiting for the delayed hand-over.
    toggleShareAppear(true);
}

// Null when the control's group is gone; otherwise rounded to one decimal, so 412.37 becomes
// 412.4.
nlohmann::json centreOf(const Control& c) {
    auto g = c.group.lock();
    if (!g) return nullptr;
    eng::Vec2 p = g->localToContent(0, 0);
    return {std::round(p.x * 10) / 10, std::round(p.y * 10) / 10};
}

class Service : public services::QuestionShare {
public:
    void showShareIcons(eng::Group& view) override {
        // Drops what the previous visit left, so that its buttons are not counted or found again.
        visit = Visit{};
        // Must equal the button's place in the vector, since controlAt looks it up by this number.
        int i = 0;
        for (const std::string& s : servicesShown())
            visit.buttons.push_back(makeControl(view, s, kFolder + s + "-q-1.png", kFolder + s + "-q-2.png",
                                                kButtonAreaW, kButtonAreaH, i++));
        visit.tab = makeControl(view, "", std::string(kFolder) + "share-icon-Que-1.png",
                                std::string(kFolder) + "share-icon-Que-2.png", kTabArea, kTabArea, -1);
    }
    void placeShareIcons(const services::QuestionLayout& l) override {
        visit.layout = l;
        // The panel's right edge, the panel being centred: a content width of 1000 and a panel of
        // 600 give 500 + 300 = 800.
        const float edge = eng::engine().contentWidth() / 2 + l.questionWidth / 2;
        Control& tab = visit.tab;
        // With the edge at 800 the tab is tucked in at 755 and stands out at about 829.
        tab.hideX = edge - kTabSize / 2 - 1;
        tab.showX = edge + kTabSize / 3;
        if (auto g = tab.group.lock()) g->setPosition(tab.hideX, l.questionTop + l.titleHeight + kTabSize / 2);
        // On the first level the tab stays tucked in.
        if (l.levelNum >= 2) slide(tab, tab.showX, kTabShowMs, kTabShowDelayMs);
        const float n = float(visit.buttons.size());
        // Three buttons take 3 * 90 + 2 * 20 = 310; the max keeps the gaps from turning negative
        // when there is no button.
        const float column = n * kButtonHeight + std::max(0.f, n - 1) * kButtonGap;
        // With three buttons the first lies 20 above questionCenter and the others 90 and 200
        // below it, so the middle of the column is one button height under the centre.
        float y = l.questionCenter + kButtonHeight - column / 2 + kButtonHeight / 2;
        for (auto& b : visit.buttons) {
            b.hideX = edge - kButtonHeight / 2;
            b.showX = edge + 30;
            // The buttons start tucked in, which matches their disabled state until the tab is
            // tapped.
            if (auto g = b.group.lock()) g->setPosition(b.hideX, y);
            y += kButtonHeight + kButtonGap;
        }
    }
    void buildShareHeader(eng::Group& view, eng::DisplayObject& header) override {
        const float cw = eng::engine().contentWidth();
        // Filled by placeShareIcons, which has to run first for the header to get its height.
        const services::QuestionLayout& l = visit.layout;
        auto bar = view.add<eng::Group>();
        bar->name = "questionShare.header";
        auto band = bar->add<eng::Rect>(cw, l.headerHeight);
        band->setAnchor(0, 0);
        band->fill = colors::toRGB(colors::newBlue);
        auto line = bar->add<eng::Image>("res/ui/LogoLine2.png");
        // The header's height includes the safe area at the top, so the line is centred in the
        // lowest 92 units: a header of 132 puts it at 86.
        line->setPosition(cw / 2, l.headerHeight - kHeaderHeight / 2);
        bar->visible = false;
        // In the branded band, at its left: over the question it would cover the hints.
        const float side = kHeaderHeight - 12;
        // Added to the view and not to the bar, so setShareLook has to show and hide it
        // separately.
        auto logo = view.add<eng::Image>("res/ui/logoPromotion2.png", side, side);
        logo->setPosition(20 + side / 2, l.headerHeight - kHeaderHeight / 2);
        logo->visible = false;
        // Needs the header to be owned by a shared pointer already; the visit keeps only a weak
        // one.
        visit.header = header.shared_from_this();
        visit.shareHeader = bar;
        visit.logo = logo;
    }
};

}  // namespace

std::vector<std::string> servicesShown() {
    std::vector<std::string> out;
    for (const char* s : {"facebook", "twitter", "instagram"})
        if (ShareNetwork::appInstalled(s)) out.push_back(s);
    if (out.size() < 3 && ShareNetwork::appInstalled("whatsapp")) out.push_back("whatsapp");
    return out;
}

std::string shareText() {
    // The tags and both store links are read from the configuration at each call.
    return "ساعدوني في حل اللغز!\n" + cfg::getString(cfg::shareHashTags) +
           "\nايفون: " + cfg::getString(cfg::appIphoneLinkKey) + "\nأندرويد: " + cfg::getString(cfg::appAndroidLinkKey);
}

nlohmann::json dump() {
    nlohmann::json buttons = nlohmann::json::array();
    for (auto& b : visit.buttons) {
        // A control whose group is gone is still listed, with x 0 and a null centre.
        auto g = b.group.lock();
        buttons.push_back(
            {{"service", b.service}, {"x", g ? g->x : 0.f}, {"centre", centreOf(b)}, {"enabled", b.enabled}});
    }
    auto tab = visit.tab.group.lock();
    auto bar = visit.shareHeader.lock();
    return {{"tab", {{"x", tab ? tab->x : 0.f}, {"centre", centreOf(visit.tab)}, {"enabled", visit.tab.enabled}}},
            {"buttons", buttons},
            {"shareHeader", bar && bar->visible}};
}

void install() {
    // The service object has no state of its own; what it builds is kept in visit.
    services::get().install(std::make_unique<Service>());
    eng::Automation::instance().addDumpField("questionShare", dump);
}

}  // namespace questionShare
