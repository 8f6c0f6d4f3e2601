/*
 * Runs one visit to a crossword level. create builds the header and tiles, willShow updates the
 * stars and fills in the letters, and didShow plays what the visit changed. A swipe travels
 * through gridInputUpdate and gridInputEnd to markClue, whose last step opens the clue. marking_
 * and leaving_ shut out input once the scene is on its way to the puzzle or back to the levels. A
 * hidden scene is removed and built afresh next time, so lasting progress is kept in the settings
 * and the catalogue's board.
 */
#include "scenes/board/scene_board.h"
#include <algorithm>
#include <cmath>
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "model/crosswordDB.h"
#include "model/levelStars.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "scenes/board/HowToPlay.h"
#include "scenes/board/boardCelebrations.h"
#include "scenes/board/boardParams.h"
#include "scenes/board/boardRandom.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"
#include "store/offerwallCoins.h"

namespace scene_board {
namespace {

namespace cfg = app_configuration;
using eng::TweenProps;

eng::Engine& E() { return eng::engine(); }
float contentW() { return E().contentWidth(); }
float contentH() { return E().contentHeight(); }
std::string uiFont() { return app_settings::getString(app_settings::fontKey); }

// The scene whose tiles the "board" dump field shows.
const BoardScene* g_dumped = nullptr;

double tenths(float v) { return std::round(double(v) * 10) / 10; }

void addSetting(app_settings::Key key, long long by) { app_settings::set(key, app_settings::getInt(key) + by); }

// A random offset off the screen: beside it (anywhere up or down), or below it.
eng::Vec2 randomOffset() {
    const int W = int(contentW()), H = int(contentH());
    // With W = 800, dx = 150 is a small sideways shift, so the tile goes a full screen height
    // down; dx = 500 is at least half the width, so dy may be anything from -H to H.
    int dx = boardRandom::intIn(-W, W);
    int dy = std::abs(dx) < W / 2 ? H : boardRandom::intIn(-H, H);
    return {float(dx), float(dy)};
}

}  // namespace

std::string titleOf(int level, bool inRamadan) {
    return inRamadan ? "لغز - " + std::to_string(level) + " رمضان" : "لغز رقم " + std::to_string(level);
}

int p1SpanSec(bool inRamadan, int level, std::optional<int> today, int newStars) {
    static const int defaults[] = {150, 90, 60};
    // Today's Ramadan level comes before three stars, and three stars before the rest: by the
    // defaults, finishing today's level with three stars gives 60, not 90.
    size_t which = (inRamadan && today && *today == level) ? 2 : newStars == 3 ? 1 : 0;
    nlohmann::json spans = cfg::get(cfg::adsFsSpanSecP1Arr);
    if (spans.is_array() && which < spans.size() && spans[which].is_number()) {
        double v = spans[which].get<double>();
        // The bounds keep the conversion to int defined. A configured 75.9 becomes 75, while -5 or
        // a missing entry falls back to the default of the same case.
        if (std::isfinite(v) && v >= 0 && v < 1e9) return int(v);
    }
    return defaults[which];
}

// Gives the clue to demonstrate on level 1: count 1 takes the down clue at cell {1, 10}, count 2
// the across clue at the same cell, and any other count or level none. didShow passes the number
// of returns from a clue plus one.
CluePtr hintClue(const crossword& board, int level, int count) {
    if (level != 1) return nullptr;
    if (count == 1) return board.getClue(crossword::Orientation::down, {1, 10});
    if (count == 2) return board.getClue(crossword::Orientation::across, {1, 10});
    return nullptr;
}

BoardScene::BoardScene() = default;

BoardScene::~BoardScene() {
    // A newer board may have taken over the dump already; its pointer must stay.
    if (g_dumped == this) g_dumped = nullptr;
}

CrosswordTilePtr BoardScene::tileAt(Cell c) const {
    // The unchecked downcast holds because buildBoard puts nothing but crosswordTile objects into
    // the grid's cells. Without a board there is no grid, and callers get null.
    return grid_ ? std::static_pointer_cast<crosswordTile>(grid_->getTileAt(c)) : nullptr;
}

nlohmann::json BoardScene::dumpTiles() const {
    nlohmann::json out = {{"level", level_},
                          {"puzzleId", board_ ? board_->puzzleId : ""},
                          {"tiles", nlohmann::json::array()}};
    if (!grid_) return out;
    for (int r = 1; r <= grid_->rows; ++r)
        for (int c = 1; c <= grid_->cols; ++c) {
            auto t = tileAt({r, c});
            if (!t) continue;
            eng::Vec2 p = t->localToContent(0, 0);
            out["tiles"].push_back({{"row", r},
                                    {"col", c},
                                    {"x", tenths(p.x)},
                                    {"y", tenths(p.y)},
                                    {"letter", t->letter()},
                                    {"selected", t->selected()},
                                    {"hole", t->isHole()}});
        }
    if (finger_) {
        eng::Vec2 f = finger_->localToContent(0, 0);
        out["finger"] = {{"visible", finger_->visible}, {"x", tenths(f.x)}, {"y", tenths(f.y)}};
    }
    return out;
}

void BoardScene::create(const nlohmann::json& params) {
    auto level = boardParams::levelOf(params);
    if (level) app_settings::set(app_settings::sceneCurrentLevelKey, *level);
    // Without a level in the parameters the last one stored is shown again; max keeps an unset or
    // zero setting from giving a level below 1.
    level_ = level ? *level : int(std::max(1LL, app_settings::getInt(app_settings::sceneCurrentLevelKey)));
    auto clueId = boardParams::clueIdOf(params);
    // A level without a clue id means an entry from the levels scene, the one case in which the
    // tiles fly in. Coming back from a puzzle carries both.
    enterBoard_ = level.has_value() && !clueId;
    board_ = boardParams::boardOfLevel(level_);
    if (!board_) eng::logLine("scene_board: no board for level " + std::to_string(level_));
    if (board_ && clueId) {
        returnedClue_ = boardParams::clueById(*board_, *clueId);
        // solved_ implies a non-null returnedClue_, which lets didShow pass the clue on without a
        // check. An id that is not on this board counts as unsolved.
        solved_ = returnedClue_ && boardParams::solvedOf(params);
    }
    inRamadan_ = ramadan::inRamadanMode();

    buildHeader();
    buildBoard();
    if (enterBoard_) flyIn();

    g_dumped = this;
    eng::Automation::instance().addDumpField("board",
                                             [] { return g_dumped ? g_dumped->dumpTiles() : nlohmann::json(nullptr); });
}

void BoardScene::buildHeader() {
    const float W = contentW();
    auto header = view().add<eng::Group>();
    header->name = "header";
    // Below the notch and status bar; the bar's colour fills the band behind them.
    const float top = comm_device::facts().safeAreaTop;
    header->y = top;
    // The header sits at y = top, so the bar starts at -top to reach the screen's edge: with top =
    // 40 it covers 0 to 40 + kHeaderHeight.
    auto bar = header->add<eng::Rect>(W, top + kHeaderHeight);
    bar->setAnchor(0, 0);
    bar->y = -top;
    bar->fill = colors::toRGB(colors::newBlue);

    auto back = header->add<eng::Rect>(180, kHeaderHeight);
    back->name = "backArea";
    back->setAnchor(0, 0);
    back->fill = {0, 0, 0, 0.15f};
    back->onTap = [this](const eng::TapEvent&) {
        backAction();
        return true;
    };
    Sounds::setBackTapSound(*back);
    auto arrow = header->add<eng::Image>("res/ui/Back-Button.png");
    arrow->setPosition(40, kHeaderHeight / 2);
    auto backText = header->add<eng::Text>("رجوع", uiFont(), 38);
    backText->setPosition(112, kHeaderHeight / 2);
    backText->setColor(colors::whiteRgb);

    title_ = header->add<eng::Text>(titleOf(level_, inRamadan_), uiFont(), 40);
    title_->name = "title";
    title_->setPosition(W / 2, kHeaderHeight / 2);
    title_->setColor(colors::whiteRgb);

    // Read before willShow updates the stars, so those won on this visit are still drawn empty and
    // landStars has places to fill.
    int have = levelStars::get(level_);
    for (int i = 1; i <= 3; ++i) {
        auto star = header->add<eng::Image>(i <= have ? "res/ui/starFilled.png" : "res/ui/starEmpty.png");
        star->name = i <= have ? "starFilled" : "starEmpty";
        // Star 1 lies at W - 165, star 2 at W - 110 and star 3 at W - 55.
        star->setPosition(W - 55.f * float(4 - i), kHeaderHeight / 2);
        stars_.push_back(star);
    }
}

void BoardScene::buildBoard() {
    if (!board_) return;
    const float W = contentW(), H = contentH();
    grid::Area area;
    area.rows = board_->rows;
    area.cols = board_->cols;
    area.width = W * 0.9f;
    // Centred in the screen below the top inset (none on most devices).
    const float top = comm_device::facts().safeAreaTop;
    area.height = H - 200 - top;
    area.centerX = W / 2;
    // Leaves 100 units free at each end: with H = 1200 and top = 40 the height is 960 and the
    // centre 620, so the area runs from 140 to 1100.
    area.centerY = (H + top) / 2;
    area.rowPadding = area.colPadding = 2;
    grid_ = grid::newInArea(area);
    grid_->name = "board";
    view().insert(grid_);
    for (int r = 1; r <= grid_->rows; ++r)
        for (int c = 1; c <= grid_->cols; ++c)
            grid_->addTile(crosswordTile::create(grid_->cellWidth, grid_->cellHeight, !board_->isAvailable({r, c})));
    grid_->layoutCells();

    finger_ = std::make_shared<eng::Image>("res/ui/finger.png");
    finger_->name = "finger";
    finger_->visible = false;
    grid_->insert(finger_);

    handler_ = std::make_unique<userInputHandler>();
    listen();
}

// Called by buildBoard, and again by openClue when the puzzle scene could not be opened, since the
// listener was removed by then.
void BoardScene::listen() {
    if (!handler_ || !grid_) return;
    // The weak pointer keeps the handler from holding the board alive; once the board is gone, no
    // cell counts as available.
    std::weak_ptr<crossword> wb = board_;
    handler_->setAvailableCellFunction([wb](Cell c) {
        auto b = wb.lock();
        return b && b->isAvailable(c);
    });
    handler_->setListener(this, grid_);
}

void BoardScene::flyIn() {
    const bool shrink = board_ && board_->puzzleId == "c_7";
    for (int r = 1; grid_ && r <= grid_->rows; ++r)
        for (int c = 1; c <= grid_->cols; ++c) {
            auto t = tileAt({r, c});
            if (!t) continue;
            eng::Vec2 d = randomOffset();
            TweenProps to;
            // The laid-out place is saved as the target before the tile is moved away: a tile at x
            // = 300 with an offset of -500 starts at -200 and travels back to 300.
            to.x = t->x;
            to.y = t->y;
            t->x += d.x;
            t->y += d.y;
            E().transitions().to(t, to, {.time = 1000, .easing = eng::easing::inOutQuad});
            // For this board the tiles fly at 1.1 times their size and shrink after landing: the
            // delay equals the flight's 1000 ms, so they reach full rest at 1800 ms.
            if (shrink) {
                t->setScale(1.1f);
                TweenProps s;
                s.xScale = 1;
                s.yScale = 1;
                E().transitions().to(t, s, {.time = 800, .delay = 1000});
            }
        }
}

void BoardScene::fillBoard() {
    for (int r = 1; grid_ && r <= grid_->rows; ++r)
        for (int c = 1; c <= grid_->cols; ++c) {
            auto t = tileAt({r, c});
            if (!t || t->isHole()) continue;
            // board_ needs no check here, because a grid exists only if buildBoard had a board. A
            // cell without a value keeps its empty picture.
            if (auto v = board_->getCellValue({r, c})) t->setLetter(*v);
        }
}

void BoardScene::willShow(const nlohmann::json&) {
    auto& nav = navigation::backNavigation();
    nav.returnTo = kLevelsScene;
    // Set before the check for a board, so that Back still leads out of a level that has none.
    nav.onBack = guard([this] { return backAction(); });
    if (!board_) return;

    board_->updateNumOfSolvedClues();
    // The old count has to be read before the update; the difference between the two is what this
    // visit won.
    int oldStars = levelStars::get(level_);
    int newStars = levelStars::update(level_, *board_);
    updateProgress(oldStars, newStars);
    // An ad is asked for on the way back from a clue, not on a first entry from the levels.
    if (returnedClue_)
        services::get().fullscreenAds().showImmediateWithSpan(services::kPlacementP1,
                                                              p1SpanSec(inRamadan_, level_, ramadan::ramadanDay(),
                                                                        newStars));
    fillBoard();
}

void BoardScene::updateProgress(int oldStars, int newStars) {
    // Without a gain oldStars_ and newStars_ stay empty, which celebrate takes as no stars to
    // land. It also keeps the gift from being paid again for a level that already had three stars.
    if (newStars <= oldStars) return;
    const std::string levelName = "level_" + std::to_string(level_);
    if (oldStars == 0 && level_ > app_settings::getInt(app_settings::maxSolvedLevelKey)) {
        app_settings::set(app_settings::maxSolvedLevelKey, level_);
        comm_analytics::report("Progress", "Solved", levelName);
    }
    // Adds the gain and not the total: going from 1 star to 3 adds 2.
    addSetting(app_settings::newGratedStars, newStars - oldStars);
    if (newStars == 3) {
        int gift = int(cfg::getInt(cfg::levelCompletedGift));
        eng::logDebug("", "completedGift " + std::to_string(gift));
        addSetting(app_settings::Ach_3Stars, 1);
        coinsManager::update(gift, "board");
    }
    // Pack numbers count from 1 and the vector from 0: with 2 packs opened so far, n is 3 and
    // packs[2] is tested. One call moves on by at most one pack, and past the last pack nothing
    // happens.
    long long n = app_settings::getInt(app_settings::maxOpenedPack) + 1;
    const auto& packs = crosswordDB::packs();
    if (n >= 1 && n <= (long long)packs.size() && packs[size_t(n - 1)].isOpen()) {
        newGroupOpened_ = int(n);
        app_settings::set(app_settings::maxOpenedPack, n);
    }
    // Runs after maxSolvedLevelKey was raised above, so the first star on a new highest level
    // passes this test.
    if (oldStars == 0 && level_ == app_settings::getInt(app_settings::maxSolvedLevelKey))
        comm_analytics::report("StarsAgg", levelName, std::to_string(levelStars::total()));
    oldStars_ = oldStars;
    newStars_ = newStars;
}

void BoardScene::didShow(const nlohmann::json& params) {
    comm_crash_report::log("scene_board did show");
    comm_analytics::showScene(kName);
    visible_ = true;
    services::get().banners().show();
    if (comm_device::facts().isAndroid) offerwallCoins::refresh();
    const bool cameFromClue = boardParams::clueIdOf(params).has_value();
    // Must come before offerHelp, which reads the counter. It stops at 3, as hintClue has nothing
    // to show beyond a count of 2.
    if (cameFromClue && app_settings::getInt(app_settings::backFromQuesCountKey) < 3)
        addSetting(app_settings::backFromQuesCountKey, 1);

    // With a solved clue the stars wait for the word's pop, whose end calls celebrate. Otherwise
    // any gain is celebrated at once and the clue that was left goes dark again.
    if (solved_) {
        playSolvedHighlight(returnedClue_);
        services::get().notifications().notifyNewPuzzle(true);
    } else {
        if (newStars_) celebrate();
        if (returnedClue_) unmark(returnedClue_);
    }
    // Before any return from a clue the counter is 0 and the count 1, which shows the down clue;
    // after the first return it is 2, which shows the across clue.
    offerHelp(int(app_settings::getInt(app_settings::backFromQuesCountKey)) + 1);
    // Undoes the lock markClue put on Back before the puzzle scene opened.
    navigation::backNavigation().backDisabled = false;
    comm_analytics::reportOnce("1BoardOpen");

    if (board_ && cfg::getBool(cfg::debugKey)) {
        int pictures = 0;
        for (const auto& c : board_->allClues())
            if (c->isImage()) {
                ++pictures;
                eng::logDebug("", c->title + " " + c->answer);
            }
        eng::logDebug("", "puzz:" + std::to_string(pictures) + "/" + std::to_string(board_->getNumOfClues()));
    }
}

void BoardScene::offerHelp(int count) {
    if (!board_ || !grid_) return;
    if (CluePtr cl = hintClue(*board_, level_, count)) HowToPlay::showHelpForLevel(*cl, *grid_, *grid_, finger_, 1000);
}

void BoardScene::clearSelection() {
    for (const Cell& c : selection_)
        if (auto t = tileAt(c)) t->setSelected(false);
    selection_.clear();
}

void BoardScene::gridInputUpdate(const Cells& selected) {
    // While a clue is being marked, its timer owns selection_; a late swipe must not change it.
    if (marking_ || leaving_) return;
    if (unmarkClueTime_) {  // a new swipe ends the unmarking at once
        // Left running, the unmark timer would go on popping cells from selection_, which from
        // here on holds the new swipe.
        unschedule(unmarkClueTime_);
        unmarkClueTime_ = 0;
    }
    // The selection is redrawn from nothing on each update, so cells go dark when the finger moves
    // back.
    clearSelection();
    for (const Cell& c : selected)
        if (auto t = tileAt(c)) t->setSelected(true);
    selection_ = selected;
}

void BoardScene::gridInputEnd(const Cells& selected) {
    if (marking_ || leaving_ || !board_) return;
    // A swipe has to pass two tests, having a direction and matching a clue; failing either just
    // clears the selection and leaves the board ready for another.
    if (board_->orientation(selected) == crossword::Orientation::none) {
        clearSelection();
        return;
    }
    CluePtr cl = board_->clueOfSwipe(selected);
    if (!cl) {
        clearSelection();
        return;
    }
    // Stopped only once a clue was hit, so a failed swipe leaves the help running.
    HowToPlay::stop();
    markClue(cl, selected);
}

void BoardScene::markClue(const CluePtr& cl, const Cells& swiped) {
    selectedClue_ = cl;
    marking_ = true;
    // Back would race the opening of the clue: it waits until the puzzle scene is on.
    navigation::backNavigation().backDisabled = true;

    const Cells word = cl->getPositions();
    // The first and last index of the word touched by the swipe. Both stay -1 if there is no
    // overlap; then before is empty and after holds the whole word, which lights up from its
    // start.
    int lo = -1, hi = -1;
    for (int i = 0; i < int(word.size()); ++i)
        if (std::find(swiped.begin(), swiped.end(), word[size_t(i)]) != swiped.end()) {
            if (lo < 0) lo = i;
            hi = i;
        }
    // Swiped cells beyond the word go dark; the word grows outwards from what was swiped.
    for (const Cell& c : selection_)
        if (std::find(word.begin(), word.end(), c) == word.end())
            if (auto t = tileAt(c)) t->setSelected(false);
    selection_.clear();
    for (int i = lo; i >= 0 && i <= hi; ++i) selection_.push_back(word[size_t(i)]);
    Cells before, after;
    // Filled from the swipe outwards, nearest cell first. For a word of 6 with indexes 2 and 3
    // swiped, before is 1, 0 and after is 4, 5: step 1 lights 1 and 4, step 2 lights 0 and 5, and
    // step 3 opens the clue.
    for (int i = lo - 1; i >= 0; --i) before.push_back(word[size_t(i)]);
    for (int i = hi < 0 ? 0 : hi + 1; i < int(word.size()); ++i) after.push_back(word[size_t(i)]);

    // The extra step shows the complete word for one beat before the clue opens, and gives a fully
    // swiped word the one step it needs to open at all.
    const int steps = int(std::max(before.size(), after.size())) + 1;
    // Runs to its end: the last step opens the clue, and so hides the board.
    schedule(
        kMarkStepMs,
        [this, before, after, steps, cl](int k) {
            // k counts from 1. The shorter side runs out first and is then skipped while the
            // longer one goes on.
            for (const Cells* part : {&before, &after})
                if (k <= int(part->size())) {
                    const Cell c = (*part)[size_t(k - 1)];
                    if (auto t = tileAt(c)) t->setSelected(true);
                    selection_.push_back(c);
                }
            if (k == steps) openClue(cl);
        },
        steps, eng::Until::destroy);
}

void BoardScene::openClue(const CluePtr& cl) {
    // Removed before the scene change so that no new swipe starts during the slide.
    if (handler_) handler_->removeListener();
    eng::SceneOptions o;
    o.effect = "slideLeft";
    o.time = 300;
    o.params = boardParams::toPuzzle(level_, *cl);
    if (!E().scenes().gotoScene(kPuzzleScene, o)) {
        // No puzzle scene to go to: the board stays usable.
        marking_ = false;
        navigation::backNavigation().backDisabled = false;
        clearSelection();
        listen();
        return;
    }
    // Loaded while the player is busy with the clue, to be ready for willShow when the board comes
    // back.
    services::get().fullscreenAds().load(services::kPlacementP1);
}

// Lights the whole word of a clue left unsolved, then darkens it from its last cell to its first.
// selection_ shrinks along with it, so it keeps matching the lit tiles and a swipe can clear the
// rest at any moment.
void BoardScene::unmark(const CluePtr& cl) {
    const Cells word = cl->getPositions();
    clearSelection();
    for (const Cell& c : word)
        if (auto t = tileAt(c)) t->setSelected(true);
    selection_ = word;
    const int n = int(word.size());
    unmarkClueTime_ = schedule(
        kUnmarkStepMs,
        [this, word, n](int k) {
            // For a word of 4, k = 1 darkens word[3] and k = 4 darkens word[0].
            if (auto t = tileAt(word[size_t(n - k)])) t->setSelected(false);
            selection_.pop_back();
            // A zero handle tells gridInputUpdate that there is no unmarking left to cancel.
            if (k == n) unmarkClueTime_ = 0;
        },
        n);
}

void BoardScene::playSolvedHighlight(const CluePtr& cl) {
    // The pop gets its tiles and its timer from the scene, and celebrate follows as its end, so
    // the stars do not land while cells are still popping.
    boardCelebrations::popWord(
        cl->getPositions(), [this](Cell c) { return tileAt(c); },
        [this](int64_t ms, std::function<void()> fn) { scheduleOnce(ms, std::move(fn)); },
        guard([this] { celebrate(); }));
}

void BoardScene::celebrate() {
    if (!visible_) return;
    // A solved clue need not win a star; the pop then leads straight to the checks for a finished
    // board, a pack or a level.
    if (!oldStars_ || !newStars_ || *newStars_ <= *oldStars_) {
        celebrateAfterStars();
        return;
    }
    // Stars count from 1: a gain from 1 to 3 lands stars 2 and 3.
    boardCelebrations::landStars(stars_, *oldStars_ + 1, *newStars_, guard([this] { celebrateAfterStars(); }));
}

// Shows at most one thing, the weightiest first: a finished board, then a new pack, then a first
// star. A pack opened by finishing the board is passed to the panel instead of getting its own
// badge, and in Ramadan neither badge nor banner appears.
void BoardScene::celebrateAfterStars() {
    if (!visible_ || !board_) return;
    if (board_->isSolved()) {
        if (handler_) handler_->removeListener();
        boardCelebrations::PanelOptions o;
        o.gift = int(cfg::getInt(cfg::levelCompletedGift));
        o.packOpened = newGroupOpened_.has_value();
        o.caption = boardCelebrations::completedCaption(inRamadan_, level_, int(cfg::getInt(cfg::ramadanDays)),
                                                        ramadan::ramadanDay());
        o.chance = boardRandom::unit();
        // The panel's button takes the same way out as Back, with the tiles flying off before the
        // levels scene comes.
        o.onNext = guard([this] { backAction(); });
        boardCelebrations::showLevelCompletedPanel(view(), o);
    } else if (newGroupOpened_ && !inRamadan_) {
        boardCelebrations::showNewPackBadge(view());
    } else if (newStars_ && *newStars_ == 1 && !inRamadan_) {
        boardCelebrations::showNewLevelBanner(view());
    }
}

bool BoardScene::backAction() {
    // Returns true although nothing is done: the press counts as handled, so a second Back or one
    // during marking cannot start another scene change.
    if (marking_ || leaving_) return true;
    leaving_ = true;
    if (handler_) handler_->removeListener();
    for (int r = 1; grid_ && r <= grid_->rows; ++r)
        for (int c = 1; c <= grid_->cols; ++c) {
            auto t = tileAt({r, c});
            if (!t || t->isHole()) continue;
            eng::Vec2 d = randomOffset();
            // The target is relative to where the tile is now, so leaving works in the middle of
            // flyIn as well.
            TweenProps p;
            p.x = t->x + d.x;
            p.y = t->y + d.y;
            E().transitions().to(t, p, {.time = kLeaveMs, .easing = eng::easing::inQuad});
        }
    // Copied so that the delayed step needs nothing from this scene. It fires after kLeaveMs, the
    // length of the flight, so the slide begins when the tiles are gone.
    const int level = level_;
    scheduleOnce(
        kLeaveMs,
        [level] {
            eng::SceneOptions o;
            o.effect = "slideRight";
            o.time = 300;
            o.params = {{boardParams::kLevel, level}};
            eng::engine().scenes().gotoScene(kLevelsScene, o);
        },
        eng::Until::destroy);
    navigation::backNavigation().onBack = nullptr;
    return true;
}

void BoardScene::willHide() {
    visible_ = false;
    // The handler was bound to this scene in willShow and must not outlast its time on screen.
    navigation::backNavigation().onBack = nullptr;
    HowToPlay::stop();
    unmarkClueTime_ = 0;  // the scene's timers of this visit are over
}

void BoardScene::didHide() {
    comm_analytics::hideScene(kName);
    // The puzzle scene is on: Back is its own again.
    if (marking_) navigation::backNavigation().backDisabled = false;
    // A scene is built afresh on every visit: this one and any other hidden one go now, so
    // that coming back, even in the middle of a scene change, builds a new board.
    if (eng::hasEngine()) eng::engine().scenes().removeHidden();
    // Nothing of this scene may be touched from here on.
}

void BoardScene::destroy() {
    if (handler_) handler_->removeListener();
    if (HowToPlay::running()) HowToPlay::stop();
    // When a newer board has already registered itself, the dump field is its own and stays.
    if (g_dumped == this) {
        g_dumped = nullptr;
        eng::Automation::instance().removeDumpField("board");
    }
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<BoardScene>(); }

namespace {
const bool registered = navigation::addScene(kName, make);
}

}  // namespace scene_board
