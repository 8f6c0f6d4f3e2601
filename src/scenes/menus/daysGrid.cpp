/*
 * Fills a three-column grid with the day tiles, then the prize tile when there is a draw in
 * Ramadan mode, then the first-part tile, and puts it into the scroll area. Each tile starts from
 * tileBase and gets its touch behaviour from pressable. Whether a day is open, is today or has
 * stars is worked out once, while building, and kept both in the tap closures and in the Tile
 * records that dump reads; a change in progress or date shows only after another build.
 */
#include "scenes/menus/daysGrid.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include "calendar/comm_datetime_utils.h"
#include "config/app_configuration.h"
#include "content/stringUtils.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "model/grid.h"
#include "model/levelStars.h"
#include "model/packInfo.h"
#include "platform/Sounds.h"
#include "scenes/menus/levelsRules.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/moonView.h"
#include "settings/app_settings.h"

namespace daysGrid {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;
namespace set = app_settings;

constexpr float kTileAspect = 1.0344827586206897f;  // 240 : 232
// For a tile 240 high the caption's centre is at -120 + 0.2417 * 120 = -91, measured from the
// tile's middle.
constexpr float kCaptionAt = 0.24166666666666667f;  // of half the tile's height, from its top

// A tile's background, today's or any other day's, with its pressed form hidden at rest.
std::pair<eng::GroupPtr, std::shared_ptr<eng::Image>> tileBase(const std::string& name, bool today, float w, float h) {
    auto tile = std::make_shared<eng::Group>();
    tile->name = name;
    tile->add<eng::Image>(today ? "res/ui/button_day_a.png" : "res/ui/button_day.png", w, h);
    auto down = tile->add<eng::Image>(today ? "res/ui/button_day_a_down.png" : "res/ui/button_day_down.png", w, h);
    down->visible = false;
    return {tile, down};
}

// Gives a tile its pressed look, its drag hand-over and its tap. An inactive tile never looks
// pressed and has no tap sound, but it still takes the tap and runs onTap, which is how a locked
// day can answer.
void pressable(const ScrollAreaPtr& scroll, const eng::GroupPtr& tile, const std::shared_ptr<eng::Image>& pressedImage,
               bool active, std::function<void()> onTap) {
    std::weak_ptr<eng::Image> pw = pressedImage;
    std::weak_ptr<scrollArea> sw = scroll;
    // A plain pointer is enough because the handler is stored in the tile itself; a shared one
    // would make the tile own itself and never be freed.
    eng::DisplayObject* self = tile.get();
    tile->onTouch = [pw, sw, self, active](const eng::TouchEvent& ev) {
        auto show = [&](bool on) {
            if (auto p = pw.lock()) p->visible = on && active;
        };
        auto& input = eng::engine().input();
        switch (ev.phase) {
            case eng::TouchPhase::Began:
                show(true);
                input.setFocus(self);
                break;
            case eng::TouchPhase::Moved:
                // A drag scrolls the days instead.
                if (std::abs(ev.y - ev.yStart) > eng::Input::kTapSlop ||
                    std::abs(ev.x - ev.xStart) > eng::Input::kTapSlop) {
                    show(false);
                    if (auto s = sw.lock()) s->takeOver(ev);
                }
                break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Cancelled:
                show(false);
                input.setFocus(nullptr);
                break;
        }
        return true;
    };
    tile->onTap = [pw, onTap = std::move(onTap)](const eng::TapEvent&) {
        if (auto p = pw.lock()) p->visible = false;
        if (onTap) onTap();
        return true;
    };
    if (active) Sounds::setTapSound(*tile);
}

eng::GroupPtr dayTile(const ScrollAreaPtr& scroll, const Options& o, int d, float w, float h,
                      std::vector<Tile>& tiles) {
    levelsRules::OpenState os;
    os.ramadanMode = o.ramadanMode;
    os.ramadanDay = o.ramadanDay;
    // The stored value is brought into a range that fits an int before it is narrowed.
    os.maxSolved = int(std::clamp<long long>(set::getInt(set::maxSolvedLevelKey), -1000000, 1000000));
    os.reviewWindow = comm_datetime_utils::withReviewGuy(1);
    os.allOpen = cfg::getBool(cfg::allOpen);
    const bool open = levelsRules::isOpen(d, os);
    // Without a Ramadan day no tile is drawn as today's.
    const bool today = o.ramadanDay && d == *o.ramadanDay;
    // Sizes below are given for a tile 232 wide and scaled by s.
    const float s = w / 232;

    auto [tile, down] = tileBase("days.day" + std::to_string(d), today, w, h);

    moonView::Options mo;
    mo.day = d;
    if (open) {
        mo.darkColor = "#50ffffff";
    } else {
        mo.darkColor = "#ff1380a8";
        mo.fillColor = "#ff0e90c6";
    }
    auto moon = moonView::create(*tile, mo);
    moon->setScale(0.48f * s);
    moon->y = -0.04f * h / s;

    // Stars: the ones just won are drawn empty and grow in, lit, one after another.
    const int stars = levelStars::get(d);
    const bool justPlayed = o.newStarsLevel && *o.newStarsLevel == d;
    // The first star that has to grow in. With 3 stars of which 1 is new it is 3, so stars 1 and 2
    // are lit at once; with nothing new it is stars + 1, which no star reaches. The min keeps it
    // at 1 or above when more were granted than the day holds.
    const int firstNew = justPlayed ? stars - std::min(o.starsGranted, stars) + 1 : stars + 1;
    const float side = 72 * s, rowY = 0.5f * h - 0.7f * side;
    for (int i = 1; i <= 3; ++i) {
        // At s = 1 the left edges are -99, -35 and 29: the pictures are 72 wide but step by 64, so
        // neighbours overlap by 8.
        float left = -107 * s + 8 * s + float(i - 1) * (side - 8 * s);
        bool lit = i <= stars && i < firstNew;
        auto star = tile->add<eng::Image>(lit ? "res/ui/star_lighted.png" : "res/ui/star_empty.png", side, side);
        star->setPosition(left + side / 2, rowY);
        if (i >= firstNew && i <= stars) {
            auto grow = tile->add<eng::Image>("res/ui/star_lighted.png", side, side);
            grow->name = "days.newStar";
            grow->setPosition(star->x, star->y);
            grow->setScale(0.2f);
            grow->alpha = 0;
            eng::TweenProps p;
            p.xScale = p.yScale = 1;
            p.alpha = 1;
            // The delay follows the star's place in the row, not its place among the new ones: a
            // lone new third star waits 600 ms.
            eng::engine().transitions().to(grow, p, timed(1000, (i - 1) * kStarStepMs, stringUtils::overShoot));
        }
    }

    addText(*tile, o.ramadanMode ? std::to_string(d) + " رمضان" : std::to_string(d), 35, 0,
            -0.5f * h + kCaptionAt * 0.5f * h);

    // The callbacks are copied because the tile outlives the options it was built from. Both must
    // be set, since they are called without a check.
    pressable(scroll, tile, down, open, [onOpen = o.onOpen, onLocked = o.onLocked, d, open] {
        if (open) onOpen(d);
        else onLocked();
    });
    // Appends and holds a reference to the tile, so the caller empties the list before building a
    // replacement grid.
    tiles.push_back({d, open, today, stars, tile});
    return tile;
}

eng::GroupPtr prizeTile(const ScrollAreaPtr& scroll, const Options& o, float w, float h) {
    auto [tile, down] = tileBase("days.prize", true, w, h);
    // Inside the tile below its caption's divider: drawn at the tile's width it would hang below.
    const float divider = -0.5f * h + kCaptionAt * h, room = 0.5f * h - divider - 8;
    const float ph = std::min(room, w * 283 / 232), pw = ph * 232 / 283;
    auto picture = tile->add<eng::Image>("res/ui/button_day_prize.png", pw, ph);
    picture->y = divider + 4 + room / 2;
    addText(*tile, "اشترك", 38, 0, -0.5f * h + kCaptionAt * 0.5f * h);
    // Fixed at build time. Below the threshold the tap still arrives, with false, so the receiver
    // can tell the two cases apart.
    const bool eligible = o.totalStars >= cfg::getInt(cfg::starsForPrize);
    pressable(scroll, tile, down, eligible, [onPrize = o.onPrize, eligible] { onPrize(eligible); });
    return tile;
}

eng::GroupPtr firstPartTile(const ScrollAreaPtr& scroll, const Options& o, float w, float h) {
    auto [tile, down] = tileBase("days.firstPart", false, w, h);
    const float iw = 0.8f * w, ih = iw * 200 / 220;
    auto picture = tile->add<eng::Image>("res/ui/ad_nasma3.png", iw, ih);
    picture->y = 0.085f * h;
    // Where the other tiles have their caption, above the divider.
    addText(*tile, cfg::getString(cfg::wardanaAdsText2), 35, 0, -0.5f * h + kCaptionAt * 0.5f * h);
    // Always active; pressable checks the callback, so it may be left empty.
    pressable(scroll, tile, down, true, o.onFirstPart);
    return tile;
}

}  // namespace

std::shared_ptr<grid> build(const ScrollAreaPtr& scroll, const Options& o, std::vector<Tile>& tiles) {
    const float W = screenWidth();
    const packInfo* pack = o.pack;
    // Both end levels count; a missing pack or a reversed range gives no days.
    int days = pack ? std::max(0, pack->endLevel - pack->startLevel + 1) : 0;
    bool withPrize = comm_datetime_utils::hasPrize() && o.ramadanMode;
    int count = days + (withPrize ? 1 : 0) + 1;
    grid::Area a;
    a.cols = 3;
    // Rounds up to whole rows: 30 days with the prize and first-part tiles make 32, which need 11
    // rows.
    a.rows = (count + 2) / 3;
    a.width = 0.95f * W;
    a.height = 8 * screenHeight();
    a.centerX = W / 2;
    a.cellAspectRatio = kTileAspect;
    a.rowPadding = a.colPadding = 0.04f * W;
    a.verAlign = "top";
    a.dontResizeChild = true;
    // The first row starts one gap below the header, at the top of the scrolling area.
    a.centerY = a.rowPadding + a.height / 2;
    auto g = grid::newInArea(a);
    // The cell width comes from the grid, so the grid has to exist before any tile can be sized.
    const float w = g->getCellWidth(), h = w * 240 / 232;

    // The test of pack in the condition guards the null case, where endLevel must not be read.
    for (int d = pack ? pack->startLevel : 1; pack && d <= pack->endLevel; ++d)
        g->addTile(dayTile(scroll, o, d, w, h, tiles));
    if (withPrize) g->addTile(prizeTile(scroll, o, w, h));
    g->addTile(firstPartTile(scroll, o, w, h));
    g->layoutCells();
    scroll->content().insert(g);
    // The gap above the first row, the grid itself, and 250 units left free beneath the last row.
    scroll->setContentHeight(a.rowPadding + g->gridHeight + 250);
    return g;
}

// The centre is read at the time of the call, the other values are those of the build. With no
// tiles the result is an empty array, not null.
nlohmann::json dump(const std::vector<Tile>& tiles) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& t : tiles) {
        out.push_back({{"day", t.day},
                       {"open", t.open},
                       {"current", t.current},
                       {"stars", t.stars},
                       {"centre", centreOf(*t.group)}});
    }
    return out;
}

}  // namespace daysGrid
