/*
 * Builds the opening menu in create(), layer by layer from the sky up. LayoutGrid turns the
 * screen's size into columns and rows, counted from the top or the bottom, on which the tiles and
 * most buttons are placed. The moon waits for the network clock if need be; the rest of the menu
 * does not. The prize cell and the promoted game's tile depend on each other, so updateScene()
 * sets the visibility of the first and then moves the second. It acts only between willShow() and
 * willHide(), and the welcome announcement runs on a timer within the same span.
 */
#include "scenes/menus/scene_main_menu.h"
#include <cmath>
#include "calendar/comm_datetime_utils.h"
#include "calendar/network_clock.h"
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "navigation/appBackground.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/moonView.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "social/ShareNetwork.h"

namespace scene_main_menu {

namespace {

using namespace menuWidgets;
using Anchor = LayoutGrid::Anchor;
namespace cfg = app_configuration;

constexpr const char* kMoonDark = "#10737373";
constexpr const char* kDumpField = "mainMenu";
constexpr int64_t kSlideMs = 500;                // the buttons' entrances
constexpr float kWideSkyWidth = 1422.f * 3 / 4;  // the wide sky is drawn for a 3 : 4 screen

[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

// Null without an engine or while no menu exists, so callers must test it.
MainMenuScene* shownMenu() {
    if (!eng::hasEngine()) return nullptr;
    return dynamic_cast<MainMenuScene*>(eng::engine().scenes().scene(kName));
}

}  // namespace

namespace {
constexpr float kPhoneShape = 1422.f / 800;  // a phone's content height over its width
}

// On a phone the cells follow the width: 800 by 1422 gives margin 34, spacing 12 and tile 112.
// Below a height-to-width ratio of 1.4 they follow the height instead, or six wide columns would
// make the rows too tall: 900 by 1200 is laid out as if about 675 wide, with tiles of 94.5.
LayoutGrid::LayoutGrid(float w, float h, float top, float bottom) : width(w), height(h), wide(h / w < 1.4f) {
    const float cells = wide ? h / kPhoneShape : w;
    margin = 0.0425f * cells;
    spacing = 0.015f * cells;
    tile = (cells - 2 * margin - 5 * spacing) / 6;
    topInset = top;
    bottomInset = bottom;
    sideMargin = 0.0425f * w;
    // Spreads the six columns over the real width. It comes to 12, the same as the row spacing, on
    // the 800-wide phone, and to about 51 on the 900 by 1200 screen.
    columnSpacing = (w - 2 * sideMargin - 6 * tile) / 5;
}

// Columns count from 1 and may be fractional. At 800 wide, x(1) is 90, x(6) is 710 and x(3.5) is
// 400, the middle.
float LayoutGrid::x(float c) const { return sideMargin + (c - 0.5f) * tile + (c - 1) * columnSpacing; }

// Rows count from 1, downwards from the top or upwards from the bottom. On 800 by 1422 without
// insets, row 1 lies at 90 or 1332, and bottom row 2.5 at 1146, halfway between 1208 and 1084.
float LayoutGrid::y(float r, Anchor a) const {
    if (a == Anchor::Top) return topInset + margin + (r - 0.5f) * tile + (r - 1) * spacing;
    return height - bottomInset - margin - (r - 0.5f) * tile - (r - 1) * spacing;
}

MoonDay moonDayOf(int d) {
    // C++'s remainder keeps the sign, hence the added 30 and the second remainder: -40 gives -10,
    // then 20. Such far days carry no month name.
    if (d < -30) return {((d % 30) + 30) % 30, "", true};
    // The days before Ramadan count back from 30: 0 is day 30 and -3 is day 27.
    if (d <= 0) return {d + 30, " شعبان ", true};
    return {d, " رمضان ", d <= 30};
}

std::string shareText() { return ShareNetwork::gameShareText(); }

void updateScene() {
    // Does nothing while there is no menu, so it can be called from anywhere at any time.
    if (auto* m = shownMenu()) m->updateScene();
}

MainMenuScene::MainMenuScene() = default;
MainMenuScene::~MainMenuScene() = default;

void MainMenuScene::create(const nlohmann::json&) {
    // Start-up puts it up; a scene entered first by a script finds it there too.
    appBackground::show();
    auto& e = eng::engine();
    auto& tr = e.transitions();
    eng::RectF scr = e.screenInContent();
    const float W = screenWidth(), H = screenHeight();
    const auto& device = comm_device::facts();
    // Must come before the tiles and buttons, whose helpers dereference it.
    grid_ = std::make_unique<LayoutGrid>(W, H, device.safeAreaTop, device.safeAreaBottom);
    eng::Group& v = view();

    // 1. The sky, covering the screen. A wide screen has its own, whose lanterns hang clear of the
    // tiles where that layout puts them.
    const float skyW = grid_->wide ? kWideSkyWidth : 800;
    auto bg = v.add<eng::Image>(grid_->wide ? "res/ui/background_mainmenu_wide.png" : "res/ui/background_mainmenu.png",
                                skyW, 1422);
    bg->setPosition(scr.x + scr.w / 2, scr.y + scr.h / 2);
    // The larger ratio covers the screen and lets the other side run over: on 800 by 1600 the
    // scale is 1.125 and the sky, 900 wide, exceeds each side by 50.
    bg->setScale(std::max(scr.w / skyW, scr.h / 1422));

    // 2. The moon of the day, now or once the clock has synced.
    auto* clock = NetworkClock::shared();
    if (clock && clock->isSynced()) {
        drawMoon();
    } else {
        // The menu goes on without the moon; drawMoon() slots it in beneath the later layers when
        // the sync arrives.
        syncListener_ = listen(NetworkClock::kSyncedEvent, [this](const nlohmann::json&) { drawMoon(); });
    }

    // 3. The stars around the moon.
    auto stars = v.add<eng::Image>("res/ui/moon/moon_stars.png");
    stars->setPosition(W / 2, 0.2f * H);
    auto bigStar = v.add<eng::Image>("res/ui/moon/star_big.png");
    bigStar->setPosition(W / 4, 0.15f * H);
    bigStar->xScale = 0.3f;
    bigStar->yScale = 0.2f;
    bigStar->rotation = 50;
    eng::TweenProps starIn;
    starIn.xScale = starIn.yScale = 1;
    starIn.rotation = 0;
    tr.to(bigStar, starIn, timed(1200, 300));

    // 4. Decorative tiles.
    for (int c = 2; c <= 5; ++c) addTile(1, float(c), Anchor::Top, 0.5f);
    for (int c : {1, 6}) addTile(2, float(c), Anchor::Top, 0.3f);
    for (int c : {1, 2, 6}) addTile(4, float(c), Anchor::Bottom, 0.3f);
    addTile(3, 1, Anchor::Bottom, 0.5f);

    // 5. The logo and its number.
    auto logo = v.add<eng::Image>("res/ui/mainmenu_logotype_ramadan" + std::to_string(cfg::getInt(cfg::usedLogo)) +
                                  ".png");
    logo->name = "mainMenu.logo";
    const float logoX = W / 2, logoY = 0.48f * H, logoScale = 0.9f;
    // Taken at the resting scale of 0.9, not the 0.1 the logo starts from, because the number
    // below is placed against the finished logo.
    const float logoW = logo->width() * logoScale, logoH = logo->height() * logoScale;
    logo->setPosition(logoX, logoY - 250);
    logo->setScale(0.1f);
    logo->alpha = 0;
    eng::TweenProps grow;
    grow.xScale = grow.yScale = logoScale;
    // Scale, height and opacity run as three tweens on separate properties, each with its own
    // length and curve; the logo has landed after 1000 ms while still growing.
    tr.to(logo, grow, timed(2200, 0, stringUtils::inOutCubicOvershoot));
    eng::TweenProps drop;
    drop.y = logoY;
    tr.to(logo, drop, timed(1000, 0, eng::easing::inSine));
    eng::TweenProps show;
    show.alpha = 1;
    tr.to(logo, show, timed(800));
    auto number = v.add<eng::Image>("res/ui/logotype_number2.png");
    // A logo 600 by 400 rests at 540 by 360, which puts the number about 211 left of its centre
    // and 140 below.
    number->setPosition(logoX - 0.39f * logoW, logoY + 0.39f * logoH);
    number->setScale(4);
    number->alpha = 0;
    eng::TweenProps shrink;
    shrink.xScale = shrink.yScale = 1;
    // Starts 200 ms after the logo has landed, shrinking from four times its size; the fade begins
    // 100 ms later still, so the largest moment stays unseen.
    tr.to(number, shrink, timed(1500, 1200, stringUtils::inOutCubicOvershoot));
    tr.to(number, show, timed(800, 1300));

    // 6. The promoted game.
    addCrossPromotion();
    // 7. to 10. Buttons, with the tiles of the bottom row between them.
    addButtons();

    // 11. The maker's logo at the foot.
    services::get().logoPromotion().show(H - float(device.safeAreaBottom) - 100, 500, false, [] {
        comm_analytics::report("Logo", "tapped", cfg::get(cfg::promoUpdates).dump());
    });

    // 12. No sharing while the store is reviewing the iOS build.
    if (comm_device::facts().isiOS && comm_datetime_utils::withReviewGuy(2)) share_->visible = false;

    // Read from whichever menu exists; null when there is none.
    eng::Automation::instance().addDumpField(kDumpField, [] {
        auto* m = shownMenu();
        return m ? nlohmann::json{{"buttons", m->dumpButtons()}, {"active", m->active()}} : nlohmann::json();
    });
}

void MainMenuScene::addTile(float r, float c, Anchor a, float alpha) {
    auto t = view().add<eng::Image>("res/ui/mainmenu_bgtile.png", grid_->tile, grid_->tile);
    t->setPosition(grid_->x(c), grid_->y(r, a));
    t->alpha = alpha;
}

void MainMenuScene::drawMoon() {
    stopListening();
    if (moonDrawn_) return;
    // Set before the day is asked for, so an unknown day is not tried again in this menu.
    moonDrawn_ = true;
    std::optional<int> d = ramadan::ramadanDay();
    if (!d) return;
    eng::logLine("ramadanDay " + std::to_string(*d));
    MoonDay m = moonDayOf(*d);
    const float W = screenWidth(), H = screenHeight();
    // Behind the sky's stars: the moon goes in above the background only.
    auto holder = std::make_shared<eng::Group>();
    // Index 1 is just above the sky, which create() adds first, even when the sync comes after all
    // else is drawn. The min() keeps the index valid in an empty view.
    view().insertAt(std::min<size_t>(1, view().numChildren()), holder);
    moonView::Options o;
    o.day = m.day;
    o.darkColor = kMoonDark;
    auto moon = moonView::create(*holder, o);
    moon->setPosition(W / 2, 0.2f * H);
    if (m.caption) {
        // A moon 200 high has its caption 160 below its position.
        auto caption = addText(*holder, m.captionText(), 36, W / 2, 0.2f * H + 0.8f * moon->height());
        caption->name = "mainMenu.moonCaption";
    }
}

void MainMenuScene::stopListening() {
    unlisten(syncListener_);
    syncListener_ = 0;
}

// Must run before addButtons(), whose call to placeCrossPromotion() needs the tile. Without a game
// crossPromo_ stays null and that call does nothing.
void MainMenuScene::addCrossPromotion() {
    auto game = services::get().adBanner().pickGame();
    if (!game) return;
    const LayoutGrid& g = *grid_;
    const float W = screenWidth();
    // The offsets below are in units of a 93-unit frame, and q is the size of one. A tile of 112
    // gives u = 118 and q of about 1.27.
    const float u = g.tile + 6, q = u / 93;
    const float textSize = 14 + 14 * W / 800;
    auto tile = view().add<eng::Group>();
    tile->name = "mainMenu.crossPromo";
    auto frame = tile->add<eng::Image>("res/ui/board_piecewhite_filled.png", u, u);
    auto down = tile->add<eng::Image>("res/ui/board_piecewhite_filled_down.png", u, u);
    down->visible = false;
    // Square; the mask trims it to the frame's face.
    auto icon = services::get().adBanner().getGameIcon(*tile, game->icon, game->id, u - 6 * q);
    icon->setPosition(-3 * q, -5.5f * q);
    icon->setMask("res/ui/buttonMask2.jpg", 86, 82);
    if (auto* mask = icon->mask()) {
        // The two scales differ because the face is shorter than it is wide. With u = 93 and q = 1
        // the icon is a square of 87 and the mask 88 by 83, one unit over on each axis.
        mask->xScale = (u - 6 * q + 1) / 86;
        mask->yScale = (u - 11 * q + 1) / 82;
    }
    auto name = tile->add<eng::Text>(game->name, menuFonts::font(), textSize, 1.5f * u);
    name->setPosition(0, u / 2 + name->height() / 2);
    float y = g.y(3, Anchor::Bottom);
    std::string label = cfg::getString(cfg::wardanaAdsText);
    if (!label.empty() && label != cfg::kNone) {
        auto above = tile->add<eng::Text>(label, menuFonts::font(), textSize, u);
        above->setPosition(0, -u / 2 - 4 - above->height() / 2);
        // With a label above it the tile moves down by half its size to make room.
        y += u / 2;
    }
    // Pressing moves the icon 3 down from this fixed height and releasing sets it back, so
    // repeated presses do not add up.
    const float iconY = icon->y;
    // Weak, so that the tile's press handler does not keep its pictures alive.
    std::weak_ptr<eng::Image> dw = down;
    std::weak_ptr<eng::DisplayObject> iw = icon;
    std::string link = game->link;
    makePressable(
        *tile,
        [dw, iw, iconY](bool pressed) {
            if (auto d = dw.lock()) d->visible = pressed;
            if (auto i = iw.lock()) i->y = iconY + (pressed ? 3 : 0);
        },
        [link] {
            if (eng::hasEngine()) eng::engine().services().urls().open(link);
        });
    // Starts beyond the right edge. The tween carries only x, so placeCrossPromotion() can change
    // y while the tile is still waiting or sliding.
    tile->setPosition(W + 180, y);
    eng::TweenProps in;
    in.x = g.x(6);
    eng::engine().transitions().to(tile, in, timed(kSlideMs, 2000, eng::easing::inOutSine));
    buttons_.push_back({"crossPromo", tile});
    crossPromo_ = tile;
    // The height without any lift, and next the lower edge of the game's name measured from the
    // tile's centre; together they tell how far down the whole thing reaches.
    crossPromoY_ = y;
    crossPromoBelow_ = name->y + name->height() / 2;
}

void MainMenuScene::placeCrossPromotion() {
    if (!crossPromo_ || !prize_ || !noPrize_) return;
    const LayoutGrid& g = *grid_;
    // The taller of the prize cell's two buttons, and a little air under the game's name.
    const float prizeTop = g.y(2, Anchor::Bottom) - g.tile * 184 / 240, air = 8;
    const bool cellUsed = prize_->visible || noPrize_->visible;
    // With tiles of 112 on 800 by 1422 the prize button's top is at 1122. A tile at 1084 whose
    // name ends 95 lower needs 1187 with the air, so it rises by 65. The max() keeps it from being
    // pushed down when there is room already.
    const float lift = cellUsed ? std::max(0.f, crossPromoY_ + crossPromoBelow_ + air - prizeTop) : 0;
    // Worked out from the stored height, not the present one, so repeated calls do not lift it
    // further and an emptied cell brings it back down.
    crossPromo_->y = crossPromoY_ - lift;
}

// The object's present position becomes the target, so it has to be in its final place before this
// call moves it to the start.
void MainMenuScene::enterFrom(const eng::ObjectPtr& g, float fromX, float fromY, int64_t delay) {
    eng::TweenProps to;
    to.x = g->x;
    to.y = g->y;
    g->setPosition(fromX, fromY);
    eng::engine().transitions().to(g, to, timed(kSlideMs, delay, eng::easing::inOutSine));
}

// Ends at scale 1 whatever scale the object had before; its size must come from its pictures.
void MainMenuScene::growIn(const eng::ObjectPtr& g, int64_t delay) {
    g->setScale(0.1f);
    g->alpha = 0;
    eng::TweenProps to;
    to.xScale = to.yScale = 1;
    to.alpha = 1;
    eng::engine().transitions().to(g, to, timed(kSlideMs, delay, stringUtils::overShoot));
}

void MainMenuScene::addButtons() {
    const LayoutGrid& g = *grid_;
    const float W = screenWidth(), H = screenHeight();
    const float T = g.tile, side = T * 142 / 120;
    eng::Group& v = view();

    // 7. The prize draw's two buttons share a cell; at most one shows.
    auto prizeTap = guard([this] { services::get().prizeDraw().showPrizeDialog(view()); });
    prize_ = addButton(v, "res/ui/button_iphone.png", "res/ui/button_iphone_down.png", side, T * 184 / 120, g.x(5),
                       g.y(2, Anchor::Bottom), prizeTap);
    noPrize_ = addButton(v, "res/ui/button_achievements.png", "res/ui/button_achievements_down.png", side, side, g.x(5),
                         g.y(2, Anchor::Bottom), prizeTap);
    // Both buttons are created whatever the answer, so updateScene() can swap them by visibility
    // alone.
    bool prize = comm_datetime_utils::hasPrize();
    prize_->visible = prize;
    noPrize_->visible = !prize && cfg::getBool(cfg::tellNoPrize);
    enterFrom(prize_, W + 80, prize_->y, 1800);
    // The hidden one slides in too; if it is shown later it already stands in its cell.
    enterFrom(noPrize_, W + 80, noPrize_->y, 1800);
    // Needs both buttons and their visibility, since the lift depends on whether the cell is used.
    placeCrossPromotion();

    // 8. The bottom row's tiles.
    for (int c : {3, 4}) addTile(1, float(c), Anchor::Bottom, 0.5f);
    for (int c : {5, 6}) addTile(1, float(c), Anchor::Bottom, 0.3f);

    // 9. Settings and sharing.
    settings_ = addButton(v, "res/ui/button_settings.png", "res/ui/button_settings_down.png", side, side, g.x(1),
                          g.y(1, Anchor::Top), [] {
                              eng::SceneOptions o;
                              o.isModal = true;
                              eng::engine().scenes().showOverlay(kSettingsOverlay, o);
                          });
    growIn(settings_, 2600);
    share_ = addButton(v, "res/ui/button_sharegame.png", "res/ui/button_sharegame_down.png", side, side, g.x(6),
                       g.y(1, Anchor::Top), [] { eng::engine().services().share().sharePanel(shareText(), ""); });
    growIn(share_, 2400);

    // 10. Play, to the days.
    float playSide = (2 * T + g.spacing) * 262 / 242;
    // Column 3.5 and bottom row 2.5 centre it on the block of columns 3 and 4, rows 2 and 3. Two
    // tiles of 112 and the spacing make 236, which the picture's border widens to about 255.
    play_ = addButton(v, "res/ui/button_play.png", "res/ui/button_play_down.png", playSide, playSide, g.x(3.5f),
                      g.y(2.5f, Anchor::Bottom), guard([] {
                          services::get().fullscreenAds().showImmediateWithSpan(services::kPlacementEntrance,
                                                                                int(cfg::getInt(cfg::adsFsSpanSec)));
                          eng::SceneOptions o;
                          o.effect = "slideLeft";
                          o.time = 300;
                          eng::engine().scenes().gotoScene(kLevelsScene, o);
                      }));
    enterFrom(play_, play_->x, H + 150, 1500);

    // The promoted game, if there is one, is already first in the list; the loop below names them
    // all for automation.
    buttons_.push_back({"prize", prize_});
    buttons_.push_back({"noPrize", noPrize_});
    buttons_.push_back({"settings", settings_});
    buttons_.push_back({"share", share_});
    buttons_.push_back({"play", play_});
    for (auto& b : buttons_) b.group->name = "mainMenu." + b.name;
}

void MainMenuScene::willShow(const nlohmann::json&) {
    services::get().banners().hide();
    navigation::backNavigation().returnTo.clear();
    active_ = true;
}

void MainMenuScene::didShow(const nlohmann::json&) {
    comm_crash_report::log("scene_main_menu did show");
    comm_analytics::showScene("scene_main");
    Sounds::play(Sounds::intro);
    // Covers a prize known when the menu appears; one that turns up later is announced by
    // updateScene().
    if (comm_datetime_utils::hasPrize() && app_settings::getBool(app_settings::showWelcome)) startWelcome();
}

void MainMenuScene::startWelcome() {
    welcomeTimer_ = scheduleOnce(kWelcomeDelayMs, [this] {
        // Zeroed as the timer fires, because elsewhere a nonzero id means an announcement is still
        // counted as pending.
        welcomeTimer_ = 0;
        showPrize();
    });
}

void MainMenuScene::showPrize() {
    // Spent only on an announcement that did come up.
    if (services::get().prizeDraw().showPrizeDialog(view())) app_settings::set(app_settings::showWelcome, false);
}

void MainMenuScene::updateScene() {
    // Calls between create() and willShow(), or once hiding has begun, change nothing.
    if (!active_) return;
    bool prize = comm_datetime_utils::hasPrize();
    // A pending welcome timer will do the announcing itself; without this test the dialog could
    // come up early and then again.
    if (prize && app_settings::getBool(app_settings::showWelcome) && welcomeTimer_ == 0) showPrize();
    prize_->visible = prize;
    noPrize_->visible = !prize && cfg::getBool(cfg::tellNoPrize);
    placeCrossPromotion();
    // Cancelled, but still counted as pending until the menu goes: no second announcement.
    if (!prize && welcomeTimer_ != 0) unschedule(welcomeTimer_);
}

void MainMenuScene::willHide() {
    active_ = false;
    services::get().logoPromotion().hideIfNoPromo();
    syncListener_ = 0;  // the scene's timers and listeners have ended here
    welcomeTimer_ = 0;
}

void MainMenuScene::didHide() {
    comm_analytics::hideScene("scene_main");
    // Built anew on the next visit; removed from the loop, not from inside its own call.
    eng::engine().timers().after(0, [] { eng::engine().scenes().removeHidden(); });
}

nlohmann::json MainMenuScene::dumpButtons() const {
    nlohmann::json out = nlohmann::json::array();
    // Hidden buttons are listed too, with visible false. Places are read at the time of the dump,
    // so during the entrances they are not yet the resting ones.
    for (auto& b : buttons_) {
        out.push_back({{"name", b.name},
                       {"visible", b.group->visible},
                       {"centre", centreOf(*b.group)},
                       {"rect", rectOf(*b.group)}});
    }
    return out;
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<MainMenuScene>(); }

}  // namespace scene_main_menu
