/*
 * Shows a row of three promoted games that fly in from the top or bottom edge, on request with a
 * dialog picture behind them and a shade over the scene. One row exists at a time, held in a
 * static optional: show() clears the former one, builds the new one and starts its transitions.
 * hide() schedules the flight out and a timer that clears the row at its end, while remove() and
 * the Back key end it sooner. A row with an overlay takes over the Back key and keeps the handler
 * it replaced, to be put back when the row goes.
 */
#include "promo/AdBanner.h"
#include <algorithm>
#include "config/app_consts.h"
#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "navigation/backNavigation.h"
#include "promo/comm_utils.h"
#include "promo/makerGames.h"
#include "scenes/menus/menuWidgets.h"
#include "social/Browser.h"

namespace AdBanner {

namespace {

using menuWidgets::timed;
using nlohmann::json;

constexpr const char* kTitle = "العابنا";

void log(const std::string& line) { eng::logLine("AdBanner " + line); }

// restY is the icon's place within the row's group; the holder starts beyond the screen and flies
// to it.
struct Icon {
    std::shared_ptr<eng::Group> holder;  // icon and name, flying together
    std::shared_ptr<eng::Text> name;
    float restY = 0;
    Game game;
};

// `shade` and `back` stay null without an overlay. The shade is not a child of the group, so it
// has to be removed separately. A removeTimer or backToken of 0 means that there is none.
struct Row {
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<eng::Rect> shade;
    std::shared_ptr<eng::Group> back;  // the dialog behind the icons
    std::vector<Icon> icons;
    RowOptions options;
    eng::TimerId removeTimer = 0;
    uint64_t backToken = 0;
    std::function<bool()> previousOnBack;
};
// Allocated once and never deleted, so no destructor touches display objects while the program
// exits.
std::optional<Row>& row() {
    static auto* r = new std::optional<Row>;
    return *r;
}
// Counted up before use, so the first token is 1 and 0 stays free for "no handler".
uint64_t& nextToken() {
    static uint64_t t = 0;
    return t;
}

// The row's Back handler: one per row, told apart by its token.
struct RowBack {
    uint64_t token;
    bool operator()() const;
};

// target() gives null when the Back handler is of another type, and the token tells this row's
// handler from another row's.
bool ownsBack(const Row& r) {
    const RowBack* b = navigation::backNavigation().onBack.target<RowBack>();
    return b && b->token == r.backToken;
}

float screenW() { return menuWidgets::screenWidth(); }
float screenH() { return menuWidgets::screenHeight(); }
eng::Transitions& tr() { return eng::engine().transitions(); }

// The local y in the row's group of a content y.
float localY(const Row& r, float contentY) { return contentY - r.group->localToContent(0, 0).y; }

// Takes the row away at once, without transitions. The former Back handler is restored just when
// the row's own is still in place, as otherwise a handler set later would be overwritten. It must
// happen before the reset, which destroys the saved handler along with the row.
void clearRow() {
    auto& r = row();
    if (!r) return;
    if (eng::hasEngine()) {
        eng::engine().timers().cancel(r->removeTimer);
    }
    // The Back key goes back to whoever had it before the row.
    if (r->backToken && ownsBack(*r)) navigation::backNavigation().onBack = r->previousOnBack;
    if (r->shade) r->shade->removeSelf();
    r->group->removeSelf();
    r.reset();
}

// Answers false when its row is gone or a newer one has taken its place. Otherwise the shade
// vanishes at once, the group leaves with a transition, and the press counts as handled.
bool RowBack::operator()() const {
    auto& r = row();
    if (!r || r->backToken != token) return false;
    if (r->shade) {
        r->shade->removeSelf();
        r->shade.reset();
    }
    // This copy, captured by the callback below, keeps the group alive until its transition ends,
    // although the row is reset right away.
    std::shared_ptr<eng::Group> g = r->group;
    // The assignment can destroy this very handler, so `token` must not be read from here on.
    navigation::backNavigation().onBack = r->previousOnBack;
    r->backToken = 0;
    // A removal timer left running would clear whichever row is up when it fires.
    eng::engine().timers().cancel(r->removeTimer);
    comm_utils::DismissOptions o;
    o.onComplete = [g] { g->removeSelf(); };
    comm_utils::addDismissTransition(g, o);
    r.reset();
    return true;
}

constexpr const char* kBackTop = "res/ui/dialog_settings_top.png";
constexpr const char* kBackFoot = "res/ui/dialog_settings_bott.png";

// The dialog behind the icons of a row `h` high, relative to the row's centre.
struct BackGeometry {
    float w = 0, topH = 0, midTop = 0, midH = 0, footH = 0;
};
// The y values count from the row's centre. At a screen width of 1000 and h = 300 the icons are
// 230 high and start at -99 - 115 = -214, so midTop is -226; the names end at -99 + 115 + 90 =
// 106, and midH is max(300, 332) = 332. The second operand keeps a low row's names inside the
// dialog.
BackGeometry backGeometry(float h) {
    const float W = screenW();
    BackGeometry g;
    g.w = 0.9f * W;
    // Made just to be measured. A picture without a width leaves the scale at 1 and avoids a
    // division by zero.
    const eng::Image top(kBackTop), foot(kBackFoot);
    const float k = top.width() > 0 ? g.w / top.width() : 1;
    g.topH = top.height() * k;
    g.footH = foot.height() * k;
    // The middle holds the icons and their names under the title band.
    const float iconSide = 0.23f * W;
    const float iconTop = -0.33f * h - iconSide / 2;
    g.midTop = iconTop - 12;
    const float namesBottom = -0.33f * h + iconSide / 2 + 90;
    g.midH = std::max(h, namesBottom - g.midTop);
    return g;
}

void buildBack(Row& r) {
    const BackGeometry g = backGeometry(r.options.height);
    const float w = g.w, topH = g.topH, midTop = g.midTop, midH = g.midH, footH = g.footH;
    auto back = r.group->add<eng::Group>();
    back->name = "promo.gamesDialog";
    auto top = back->add<eng::Image>(kBackTop, w, topH);
    auto mid = back->add<eng::Image>("res/ui/dialog_big_mid1px.png", w, midH);
    mid->setPosition(0, midTop + midH / 2);
    // The top reaches one unit into the middle, as the foot does below, so that no gap shows at
    // the joints.
    top->setPosition(0, midTop - topH / 2 + 1);
    // Closed below by the settings dialog's own foot.
    auto foot = back->add<eng::Image>(kBackFoot, w, footH);
    foot->setPosition(0, midTop + midH + footH / 2 - 1);
    auto title = back->add<eng::Text>(kTitle, app_consts::get(app_consts::softFont), 80);
    stringUtils::fixTextSize(*title, 80, w * 0.8f, topH * 0.95f);
    title->setPosition(0, midTop - topH / 2);
    r.back = back;
    // Zooms in behind the icons.
    back->setScale(0.1f);
    back->alpha = 0;
    eng::TweenProps in;
    in.xScale = in.yScale = 1;
    in.alpha = 1;
    // The icons land 1500, 1700 and 1900 ms after showAfter; the dialog grows from 1100 to 2000,
    // so it opens behind them as they arrive.
    tr().to(back, in, timed(900, r.options.showAfter + 1100, eng::easing::outBack));
}

}  // namespace

// Without a parent the row goes on the stage's top layer. The former row is removed first, so it
// goes even when the list is empty and no new one follows.
void show(eng::Group* parent, const RowOptions& options) {
    if (!eng::hasEngine()) return;
    remove();
    auto list = games();
    if (list.empty()) return;  // promotion switched off
    if (list.size() < 3) {
        log("fewer than three games for the row; the built-in games instead");
        list = builtIn();
    }
    // Shuffled before the cut, so any game of the list can appear, in any place. The list needs
    // three entries here, since resize() would pad a shorter one with empty games.
    std::shuffle(list.begin(), list.end(), eng::random());
    list.resize(3);
    eng::Group& into = parent ? *parent : eng::engine().stage().top();
    const float W = screenW(), H = screenH(), h = options.height;
    Row r;
    r.options = options;
    if (options.addOverlay) r.shade = comm_utils::createBgOverlay(into, 0.4f, 2000, 500);
    r.group = into.add<eng::Group>();
    r.group->name = "promo.gamesRow";
    r.group->setPosition(options.x, options.y);
    // Comes before the icons are added, so that the dialog lies behind them.
    if (options.addOverlay) buildBack(r);

    const float side = 0.23f * W;
    // At a screen width of 1000 the step is 230 + 54 = 284, which puts the icons at -284, 0 and
    // 284.
    const float dx = side + 0.054f * W;
    const bool fromTop = options.from == "top";
    for (int i = 0; i < 3; ++i) {
        Icon ic;
        ic.game = list[i];
        ic.holder = r.group->add<eng::Group>();
        ic.holder->name = "promo.game" + std::to_string(i + 1);
        auto pic = getGameIcon(*ic.holder, ic.game.icon, ic.game.id, side);
        ic.name = ic.holder->add<eng::Text>(ic.game.name, app_consts::get(app_consts::softFont), 36, side + 20);
        ic.name->setPosition(0, side / 2 + 4 + ic.name->height() / 2);
        ic.restY = -0.33f * h;
        ic.holder->setPosition((i - 1) * dx, ic.restY);
        std::string link = ic.game.getLink();
        menuWidgets::makePressable(
            *pic, [](bool) {}, [link] { Browser::openURL(link); });
        r.icons.push_back(ic);
    }
    // Moved into its static place before the transitions start; from here on work on rr, as r has
    // been emptied.
    row() = std::move(r);
    Row& rr = *row();
    // In from beyond the edge, one after another; each name grows in once its icon is there.
    const float startY = localY(rr, fromTop ? -300 - side : H + 300 + side);
    for (size_t i = 0; i < rr.icons.size(); ++i) {
        Icon& ic = rr.icons[i];
        ic.holder->y = startY;
        ic.name->setScale(0.01f);
        eng::TweenProps in;
        in.y = ic.restY;
        // Weak, because the row may be removed while the icon is still in flight.
        std::weak_ptr<eng::Text> wn = ic.name;
        tr().to(ic.holder, in, timed(1500, options.showAfter + 200 * int64_t(i), stringUtils::overShoot, [wn] {
                    eng::TweenProps grow;
                    grow.xScale = grow.yScale = 1;
                    if (auto n = wn.lock()) eng::engine().transitions().to(n, grow, timed(300));
                }));
    }
    if (options.addOverlay) {
        auto& nav = navigation::backNavigation();
        // remove() has run by now, so this is not the removed row's own handler and no chain of
        // dead rows builds up.
        rr.previousOnBack = nav.onBack;
        rr.backToken = ++nextToken();
        nav.onBack = RowBack{rr.backToken};
    }
    // The delay counts from this call, not from the moment the icons have landed.
    if (options.hideAfter) hide(*options.hideAfter);
}

// Sends the row out after delayMs: names shrink first, then the icons leave 200 ms apart, then
// dialog and shade fade. It does not clear the row itself, so rowShown() stays true until the
// timer fires.
void hide(int64_t delayMs) {
    auto& r = row();
    if (!r || !eng::hasEngine()) return;
    const bool fromTop = r->options.from == "top";
    const float side = 0.23f * screenW();
    const float endY = localY(*r, fromTop ? -400 - side : screenH() + 400 + side);
    // The names start to shrink 300 ms ahead of the icons; a delay under 300 starts them at once,
    // as it cannot go below 0.
    const int64_t nameAt = std::max<int64_t>(0, delayMs - 300);
    for (size_t i = 0; i < r->icons.size(); ++i) {
        Icon& ic = r->icons[i];
        eng::TweenProps shrink;
        shrink.xScale = shrink.yScale = 0.01f;
        shrink.alpha = 0;
        tr().to(ic.name, shrink, timed(300, nameAt));
        eng::TweenProps fall;
        fall.y = endY;
        tr().to(ic.holder, fall, timed(1000, delayMs + 200 * int64_t(i), eng::easing::inQuad));
    }
    if (r->back) {
        comm_utils::DismissOptions o;
        // The dialog waits until the first icon has finished its 1000 ms flight.
        o.delay = delayMs + 1000;
        comm_utils::addDismissTransition(r->back, o);
    }
    if (r->shade) {
        eng::TweenProps out;
        out.alpha = 0;
        tr().to(r->shade, out, timed(comm_utils::kDismissMs, delayMs + 1000));
    }
    // Gone once the last icon has fallen.
    const int64_t lastGone = delayMs + 200 * int64_t(r->icons.size() - 1) + 1000;
    // A repeated hide() replaces the earlier timer. With a delay of 5000 the third icon is gone at
    // 5000 + 400 + 1000 = 6400 ms; the row is cleared then or when the dialog's fade ends,
    // whichever is later.
    eng::engine().timers().cancel(r->removeTimer);
    r->removeTimer = eng::engine().timers().after(std::max(lastGone, delayMs + 1000 + comm_utils::kDismissMs), [] {
        // The timer has just fired, so its id is dropped before clearRow() would cancel it.
        if (row()) row()->removeTimer = 0;
        clearRow();
    });
}

void remove() { clearRow(); }

bool rowShown() { return row().has_value(); }

// Gives the distances from the row's centre up to its top edge and down to its bottom edge,
// without needing a row on screen. For height 300 without an overlay at a screen width of 1000
// they are 99 + 115 = 214 and -99 + 115 + 90 = 106.
Reach reach(float height, bool overlay) {
    if (!overlay) {
        // The icons and their names.
        const float side = 0.23f * screenW();
        return {0.33f * height + side / 2, -0.33f * height + side / 2 + 90};
    }
    const BackGeometry g = backGeometry(height);
    return {-(g.midTop - g.topH), g.midTop + g.midH + g.footH};
}

json dump() {
    json out = gamesDump();
    // Stays null when no row is up, which the dump then shows as such.
    json rowJ;
    if (auto& r = row()) {
        json games = json::array();
        for (auto& ic : r->icons)
            games.push_back({{"name", ic.game.name},
                             {"id", ic.game.id},
                             {"link", ic.game.getLink()},
                             {"centre", menuWidgets::centreOf(*ic.holder)}});
        rowJ = {{"games", games}, {"overlay", r->options.addOverlay}, {"shade", r->shade != nullptr}};
    }
    out["row"] = rowJ;
    return out;
}

void reset() {
    if (row()) {
        if (row()->shade) row()->shade->removeSelf();
        row()->group->removeSelf();
        row().reset();
    }
    resetGames();
}

}  // namespace AdBanner
