/*
 * Plays the animations around a finished board: the solved word's tiles, the landing stars, the
 * new-level banner, the new-pack badge and the panel that leads on. Apart from popWord, which the
 * caller's timer drives, the functions set up their objects at once, hand the movement to delayed
 * tweens and return before it has played. Banner and badge remove themselves after their last
 * tween, while the panel's root is left in its parent. Callbacks that need a display object later
 * hold it weakly or look it up again.
 */
#include "scenes/board/boardCelebrations.h"
#include <algorithm>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "scenes/menus/menuWidgets.h"
#include "services/services.h"
#include "settings/app_settings.h"

namespace boardCelebrations {
namespace {

using eng::TweenOptions;
using eng::TweenProps;

eng::Transitions& tr() { return eng::engine().transitions(); }
float contentW() { return eng::engine().contentWidth(); }
float contentH() { return eng::engine().contentHeight(); }
std::string uiFont() { return app_settings::getString(app_settings::fontKey); }

// Grows an object from nothing after a delay.
void growIn(const eng::ObjectPtr& o, int64_t delay, int64_t time, eng::Easing easing = eng::easing::outBack) {
    o->setScale(0.01f);
    TweenProps p;
    p.xScale = 1;
    p.yScale = 1;
    tr().to(o, p, {.time = time, .delay = delay, .easing = easing});
}

constexpr float kButtonGap = 16;  // between the panel and its button
constexpr float kRowHeight = 200, kRowGap = 12;  // the games row over the panel, and the gap between

}  // namespace

std::string giftLine(int gift) {
    if (gift == 0) return "";
    if (gift == 1) return "(حصلت على مساعدة)";
    if (gift == 2) return "(حصلت على مساعدتين)";
    return "(حصلت على " + std::to_string(gift) + " مساعدت)";
}

std::string completedCaption(bool inRamadan, int level, int ramadanDays, std::optional<int> today) {
    // The order decides when both tests match: with 30 days, level 30 on day 30 leads to the draw
    // and not to "see you tomorrow". Without `today` the second test is skipped.
    if (inRamadan && level == ramadanDays) return kCaptionEnterDraw;
    if (inRamadan && today && level == *today) return kCaptionSeeYouTomorrow;
    return kCaptionNext;
}

// Cells are counted from 1 and each starts one step after the one before; with a step of 100 ms
// the third starts at 300. An empty word schedules nothing and onPopped is not called.
void popWord(const Cells& word, std::function<CrosswordTilePtr(Cell)> tileAt,
             const std::function<void(int64_t, std::function<void()>)>& later, std::function<void()> onPopped) {
    for (int i = 1; i <= int(word.size()); ++i) {
        const bool last = i == int(word.size());
        const Cell c = word[size_t(i - 1)];
        later(kSolvedStepMs * i, [tileAt, c, last, onPopped] {
            // Looked up when the step fires, not when it is scheduled, since the tile may be gone
            // by then. If the last cell has no tile, onPopped is not called.
            auto t = tileAt(c);
            if (!t) return;
            t->toFront();
            TweenProps to;
            // The resting place is stored before the tile is shifted by 10 units; read afterwards,
            // it would leave the tile shifted for good.
            to.x = t->x;
            to.y = t->y;
            to.xScale = 1;
            to.yScale = 1;
            t->setScale(1.1f);
            t->x += 10;
            t->y -= 10;
            TweenOptions o;
            o.time = 400;
            o.easing = eng::easing::outQuad;
            if (last) o.onComplete = onPopped;
            tr().to(t, to, o);
        });
    }
}

// Stars are counted from 1 and both ends are included. Numbers outside the vector are skipped, and
// onLanded hangs on star `to` alone: with 3 stars and `to` at 4 it is not called.
void landStars(std::vector<std::shared_ptr<eng::Image>>& stars, int from, int to, std::function<void()> onLanded) {
    for (int s = from; s <= to; ++s) {
        if (s < 1 || s > int(stars.size())) continue;
        const int k = s - from;
        auto old = stars[size_t(s - 1)];
        auto landing = old->parent()->add<eng::Image>("res/ui/starFilled.png");
        landing->name = "starLanding";
        landing->setPosition(old->x, old->y);
        landing->rotation = 70;
        landing->setScale(10);
        // Transparent until its delay is over; otherwise the star would wait on screen at ten
        // times its size.
        landing->alpha = 0;
        TweenProps p;
        p.rotation = 0;
        p.xScale = 1;
        p.yScale = 1;
        p.alpha = 1;
        TweenOptions o;
        o.time = 1000;
        o.delay = kStarStepMs * k;
        std::weak_ptr<eng::Image> wold = old;
        // The old star stays visible until the new one starts to fall, so its place is not bare
        // during the delay. It is hidden, not removed from its parent.
        o.onStart = [wold] {
            if (auto i = wold.lock()) i->visible = false;
        };
        if (s == to) o.onComplete = onLanded;
        tr().to(landing, p, o);
        stars[size_t(s - 1)] = landing;
    }
}

std::shared_ptr<eng::Group> showNewLevelBanner(eng::Group& parent, const BoardSpan& board) {
    const float W = contentW();
    constexpr float kHigh = 250, kLeast = 64, kGap = 10;
    // The larger gap beside the cells; where it is short the banner is only as high as it, its
    // line of text kept at its size.
    const menuWidgets::Band band = menuWidgets::safeBand(true);
    const float aboveTop = std::max(band.top, board.headerBottom), above = board.cellsTop - aboveTop;
    const float below = band.bottom - board.cellsBottom;
    const bool under = below >= above;
    // A gap of 150 gives a height of 130, one of 400 is capped at 250, and one of 60 gets the
    // least height, 64.
    const float high = std::clamp((under ? below : above) - 2 * kGap, kLeast, kHigh);
    auto banner = parent.add<eng::Group>();
    banner->name = "newLevelBanner";
    auto panel = banner->add<eng::Rect>(450, high, 10);
    panel->fill = colors::toRGB(colors::darkBlue);
    auto text = banner->add<eng::Text>(kNewLevelText, uiFont(), 42);
    text->setColor(colors::whiteRgb);
    banner->setPosition(W + 450, under ? board.cellsBottom + below / 2 : aboveTop + above / 2);
    Sounds::play(Sounds::unlockLevel);
    TweenProps in;
    in.x = W / 2;
    tr().to(banner, in, {.time = 1000, .easing = eng::easing::outQuad});
    TweenProps out;
    out.x = -450.f;
    std::weak_ptr<eng::Group> wb = banner;
    // The delay counts from the same moment as the slide in, so the banner rests from 1000 to 2000
    // ms and is removed at 3200. Both tweens drive x, so a delay under 1000 would make them
    // overlap.
    tr().to(banner, out, {.time = 1200, .delay = 2000, .easing = eng::easing::inQuad, .onComplete = [wb] {
                              if (auto b = wb.lock()) b->removeSelf();
                          }});
    return banner;
}

std::shared_ptr<eng::DisplayObject> showNewPackBadge(eng::Group& parent) {
    auto badge = parent.add<eng::Image>("res/ui/New-pack.png");
    badge->name = "newPackBadge";
    badge->setPosition(contentW() / 2, contentH() / 2);
    Sounds::play(Sounds::groupOpened);
    growIn(badge, 0, 700);
    TweenProps out;
    out.alpha = 0;
    out.xScale = 0.7f;
    out.yScale = 0.7f;
    std::weak_ptr<eng::Image> wb = badge;
    // The badge reaches full size at 700 ms, and from 2000 to 2400 it fades and shrinks. growIn's
    // tween on the same scales has ended by then.
    tr().to(badge, out, {.time = 400, .delay = 2000, .onComplete = [wb] {
                             if (auto b = wb.lock()) b->removeSelf();
                         }});
    return badge;
}

std::shared_ptr<eng::Group> showLevelCompletedPanel(eng::Group& parent, const PanelOptions& opt) {
    eng::Engine& e = eng::engine();
    const float W = contentW(), H = contentH();
    auto root = parent.add<eng::Group>();
    root->name = "levelCompleted";

    // The dimmed screen behind the panel keeps the board from every touch.
    eng::RectF screen = e.screenInContent();
    auto shade = root->add<eng::Rect>(screen.w, screen.h);
    shade->setAnchor(0, 0);
    shade->setPosition(screen.x, screen.y);
    shade->fill = {0, 0, 0, 1};
    shade->alpha = 0;
    shade->onTouch = [](const eng::TouchEvent&) { return true; };
    shade->onTap = [](const eng::TapEvent&) { return true; };
    TweenProps dim;
    dim.alpha = 0.4f;
    tr().to(shade, dim, {.time = 400});

    const float topH = 85 * kPanelWidth / 762, bottomH = 40 * kPanelWidth / 762;
    const float total = topH + kPanelMiddle + bottomH;
    auto panel = root->add<eng::Group>();
    panel->name = "levelCompletedPanel";
    auto top = panel->add<eng::Image>("res/ui/dialog_big_top.png", kPanelWidth, topH);
    top->y = -total / 2 + topH / 2;
    // Two units taller than its slot, so it overlaps each neighbour by one and no seam shows.
    auto mid = panel->add<eng::Image>("res/ui/dialog_big_mid1px.png", kPanelWidth, kPanelMiddle + 2);
    mid->y = -total / 2 + topH + kPanelMiddle / 2;
    auto bottom = panel->add<eng::Image>("res/ui/dialog_big_bott.png", kPanelWidth, bottomH);
    bottom->y = total / 2 - bottomH / 2;

    // Three stars; a finished board always has all three.
    const float starsY = -total / 2 + topH + 70;
    for (int i = 1; i <= 3; ++i) {
        // x is -105, 0 and 105; the stars grow in after 1000, 1300 and 1600 ms over the empty
        // places, which are there from the start.
        float x = (i - 2) * 105.f;
        auto place = panel->add<eng::Image>("res/ui/starEmpty.png", 100, 100);
        place->setPosition(x, starsY);
        auto star = panel->add<eng::Image>("res/ui/star_100.png", 100, 100);
        star->name = "panelStar";
        star->setPosition(x, starsY);
        growIn(star, 700 + 300 * i, 600);
    }
    auto wellDone = panel->add<eng::Text>(kWellDone, uiFont(), 90);
    wellDone->setColor(colors::whiteRgb);
    wellDone->y = starsY + 150;
    if (std::string line = giftLine(opt.gift); !line.empty()) {
        auto gift = panel->add<eng::Text>(line, uiFont(), 40);
        gift->name = "giftLine";
        gift->setColor(colors::toRGB(colors::yellow));
        gift->y = wellDone->y + 90;
        TweenProps fade;
        fade.alpha = 0;
        tr().to(gift, fade, {.time = 400, .delay = 2000});
    }

    auto button = panel->add<eng::Group>();
    button->name = "levelCompletedButton";
    button->y = total / 2 + kButtonGap + 51;
    auto normal = button->add<eng::Image>("res/ui/ok-Rectangle-1.png", kPanelWidth, 102);
    auto pressed = button->add<eng::Image>("res/ui/ok-Rectangle-2.png", kPanelWidth, 102);
    pressed->visible = false;
    auto caption = button->add<eng::Text>(opt.caption, uiFont(), 46);
    caption->setColor(colors::whiteRgb);
    caption->y = -6;
    growIn(button, 2000, 400);
    growIn(caption, 2200, 300);

    // The handler is stored in the button itself, so strong pointers to the button or to the panel
    // that holds it would form a cycle and keep them alive.
    std::weak_ptr<eng::Group> wpanel = panel, wbutton = button;
    std::weak_ptr<eng::Image> wnormal = normal, wpressed = pressed;
    auto onNext = opt.onNext;
    // Shared, so copies of the handler see the same flag. Once it is set, further touches are
    // swallowed and onNext runs at most once, even while the panel is still shrinking.
    auto released = std::make_shared<bool>(false);
    button->onTouch = [wpanel, wbutton, wnormal, wpressed, onNext, released](const eng::TouchEvent& ev) {
        auto b = wbutton.lock();
        auto n = wnormal.lock();
        auto p = wpressed.lock();
        if (!b || !n || !p || *released) return true;
        auto look = [&](bool down) {
            n->visible = !down;
            p->visible = down;
        };
        if (ev.phase == eng::TouchPhase::Began) {
            Sounds::play(Sounds::tap);
            eng::engine().input().setFocus(b.get());
            look(true);
        } else if (ev.phase == eng::TouchPhase::Ended || ev.phase == eng::TouchPhase::Cancelled) {
            eng::engine().input().setFocus(nullptr);
            look(false);
            // A cancelled touch or a release outside the button ends here, with the focus given
            // back and `released` still false, so the player can press again.
            if (ev.phase == eng::TouchPhase::Cancelled || !b->contentBounds().contains(ev.x, ev.y)) return true;
            *released = true;
            if (auto pn = wpanel.lock()) {
                TweenProps shrink;
                shrink.xScale = 0.01f;
                shrink.yScale = 0.01f;
                shrink.alpha = 0;
                eng::engine().transitions().to(pn, shrink, {.time = 600, .easing = eng::easing::inBack});
            }
            // Called as the shrink starts, not after its 600 ms. The root and its shade are not
            // removed here.
            if (onNext) onNext();
        }
        return true;
    };

    if (opt.packOpened) {
        auto pack = panel->add<eng::Image>("res/ui/New-pack.png");
        pack->name = "panelNewPack";
        pack->y = total / 2 + kButtonGap + 102 + 10 + pack->height() / 2;
        growIn(pack, 2500, 600);
    }

    // In from a tenth of its size, rising 150 units into place; the panel and its button
    // together sit in the middle of the screen, or under the row of games when it shows, the two
    // in the middle of the band free of the insets and the banner.
    const bool tomorrow = opt.caption == kCaptionSeeYouTomorrow;
    // A chance of 0.2 shows the row with any caption, 0.5 only with the tomorrow caption, 0.7 not
    // at all.
    const bool withRow = opt.chance < 0.33 || (tomorrow && opt.chance < 0.6);
    const float block = total + kButtonGap + 102;
    // The button hangs below the panel, so the panel's centre moves up by half of 16 + 102, that
    // is 59, to centre the two as one block.
    float restY = H / 2 - (kButtonGap + 102) / 2, rowY = 0;
    if (withRow) {
        const auto [above, below] = services::get().adBanner().reach(kRowHeight, true);
        const menuWidgets::Band band = menuWidgets::safeBand(true);
        const float both = above + below + kRowGap + block;
        // The free height is split evenly: a band of 1000 with 800 of content leaves 100 on top.
        // Content taller than the band starts at its top edge and runs over at the bottom.
        rowY = band.top + std::max(0.f, (band.height() - both) / 2) + above;
        restY = rowY + below + kRowGap + total / 2;
    }
    panel->setPosition(W / 2, restY + 150);
    panel->setScale(0.1f);
    TweenProps in;
    in.y = restY;
    in.xScale = 1;
    in.yScale = 1;
    tr().to(panel, in, {.time = 700, .easing = eng::easing::outBack});
    e.timers().after(300, [] { Sounds::play(Sounds::levelFinished); });

    if (withRow) {
        services::get().adBanner().show(*root, W / 2, rowY, kRowHeight, true);
        services::get().adBanner().hide(8000);
        // Over the row's shade: the panel's button stays the player's to tap.
        root->insert(panel);
    }
    return root;
}

}  // namespace boardCelebrations
