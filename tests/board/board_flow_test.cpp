#include <gmock/gmock.h>
#include <cmath>
#include "../support/slide_check.h"
#include "board_env.h"
#include "config/build_settings.h"
#include "promo/promo.h"
#include "scenes/board/boardCelebrations.h"
#include "scenes/menus/menuWidgets.h"
#include "store/coinsManager.h"

using crossword::Orientation::across;
using crossword::Orientation::down;
using nlohmann::json;

namespace {

class BoardFlowTest : public BoardTest {
protected:
    // The laid-out centre of a cell (where its tile comes to rest), from the grid's geometry.
    eng::Vec2 restingCentre(Cell c) {
        const grid& g = *board()->boardGrid();
        float x = g.left() + (c.col - 1) * (g.cellWidth + g.colPad) + g.cellWidth / 2;
        float y = g.top() + (c.row - 1) * (g.cellHeight + g.rowPad) + g.cellHeight / 2;
        return g.localToContent(x, y);
    }
    json finger() { return dump()["board"]["finger"]; }
    // Solves every clue of level 1 but `keep` (by orientation and first cell) as the puzzle would.
    void solveAllBut(Cell keepAt, crossword::Orientation keepO) {
        auto b = boardOfLevel(1);
        for (auto& cl : b->allClues())
            if (!(cl->getPlacement() == keepAt && (cl->isCross() == (keepO == across)))) b->clueSolved(*cl);
    }
};

TEST_F(BoardFlowTest, FirstEntryFliesTheTilesInAndShowsTheHintOverTheDownClue) {
    ASSERT_EQ(run("goto scene_board levelNum=1"), "");
    EXPECT_EQ(engine->scenes().current(), "scene_board");
    EXPECT_EQ(app_settings::getInt(app_settings::sceneCurrentLevelKey), 1);
    int away = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 10; ++c) {
            eng::Vec2 rest = restingCentre({r, c}), now = cellPoint({r, c});
            if (std::hypot(now.x - rest.x, now.y - rest.y) > 1) ++away;
        }
    EXPECT_GT(away, 40);  // of 50 tiles; an offset can only be 0 by a very small chance
    wait(999);
    EXPECT_FALSE(finger()["visible"].get<bool>());
    wait(1);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 10; ++c) {
            eng::Vec2 rest = restingCentre({r, c}), now = cellPoint({r, c});
            EXPECT_NEAR(now.x, rest.x, 0.01) << r << "," << c;
            EXPECT_NEAR(now.y, rest.y, 0.01) << r << "," << c;
        }
    // The hand starts at the bottom of the word's first cell (row 1, column 10) ...
    const float cell = board()->boardGrid()->cellHeight;
    json f = finger();
    EXPECT_TRUE(f["visible"].get<bool>());
    EXPECT_NEAR(f["x"].get<double>(), restingCentre({1, 10}).x, 0.1);
    EXPECT_NEAR(f["y"].get<double>(), restingCentre({1, 10}).y + cell / 2, 0.1);
    // ... and slides to the bottom of its last (row 4) in 2000 ms, three times, 3500 ms apart.
    struct Sample {
        int64_t at;
        bool visible;
    } samples[] = {{2999, true},  {3000, false}, {4499, false},  {4500, true},  {6499, true},
                   {6500, false}, {8000, true},  {10000, false}, {20000, false}};
    int64_t now = 1000;
    for (auto s : samples) {
        wait(s.at - now);
        now = s.at;
        EXPECT_EQ(finger()["visible"].get<bool>(), s.visible) << s.at;
        if (s.at == 2999) {
            EXPECT_NEAR(finger()["y"].get<double>(), restingCentre({4, 10}).y + cell / 2, 0.5);
        }
    }
    // Only the word and the hand stay bright: the grid is in front, the word's tiles and the hand last in it.
    const grid& g = *board()->boardGrid();
    EXPECT_EQ(board()->view().children().back().get(), &g);
    auto dim = g.find("howToPlayDim");
    ASSERT_TRUE(dim);
    EXPECT_FLOAT_EQ(dim->alpha, HowToPlay::kDimAlpha);
}

TEST_F(BoardFlowTest, ASwipeEitherWayOverAWordOpensItsClue80MsAfterTheWholeWordIsLit) {
    const Cells word = {{1, 10}, {2, 10}, {3, 10}, {4, 10}};  // كرسي, down
    for (bool reversed : {false, true}) {
        puzzleEntries.clear();
        enterLevel(1);
        Cells path = word;
        if (reversed) std::reverse(path.begin(), path.end());
        swipe(path);
        EXPECT_FALSE(HowToPlay::running());
        EXPECT_THAT(selectedCells(), ::testing::UnorderedElementsAreArray(word));
        wait(79);
        EXPECT_TRUE(puzzleEntries.empty());
        wait(1);
        ASSERT_EQ(puzzleEntries.size(), 1u) << reversed;
        EXPECT_EQ(puzzleEntries[0], (json{{"levelNum", 1}, {"clueId", clueAt(1, down, {1, 10})->clueId}}));
        EXPECT_EQ(engine->scenes().current(), "scene_puzzle");
        wait(301);
        EXPECT_EQ(engine->scenes().scene(scene_board::kName), nullptr);  // discarded once it has left
    }
}

TEST_F(BoardFlowTest, APartOfAWordGrowsOutwardsOneCellOfEachEndEvery80Ms) {
    struct Ads : services::FullscreenAds {
        std::vector<std::string> loaded;
        void load(const std::string& p) override { loaded.push_back(p); }
    };
    std::vector<std::string>& loaded = services::get().emplace<Ads>().loaded;
    enterLevel(1);
    // مستشفيات runs from column 9 to column 2; the finger covers columns 6 and 5 only.
    swipe({{5, 5}, {5, 6}});
    const std::vector<Cells> lit = {
        {{5, 6}, {5, 5}},
        {{5, 7}, {5, 6}, {5, 5}, {5, 4}},
        {{5, 8}, {5, 7}, {5, 6}, {5, 5}, {5, 4}, {5, 3}},
    };
    for (const auto& expected : lit) {
        EXPECT_THAT(selectedCells(), ::testing::UnorderedElementsAreArray(expected));
        wait(80);
    }
    EXPECT_EQ(selectedCells().size(), 8u);
    EXPECT_TRUE(puzzleEntries.empty());
    EXPECT_TRUE(loaded.empty());
    wait(80);
    ASSERT_EQ(puzzleEntries.size(), 1u);
    EXPECT_EQ(puzzleEntries[0]["clueId"], clueAt(1, across, {5, 9})->clueId);
    EXPECT_EQ(loaded, (std::vector<std::string>{"P1"}));
}

TEST_F(BoardFlowTest, DiagonalAndBrokenSwipesSelectOnlyTheStraightPart) {
    enterLevel(1);
    // A diagonal step is ignored: one cell is no word, and the highlight goes.
    touch("began", {1, 9});
    touch("moved", {2, 10});
    EXPECT_EQ(selectedCells(), (Cells{{1, 9}}));
    touch("ended", {2, 10});
    EXPECT_TRUE(selectedCells().empty());
    wait(500);
    EXPECT_TRUE(puzzleEntries.empty());
    // A turn downwards at the end of a row is ignored: the across word is chosen.
    swipe({{1, 8}, {1, 9}, {1, 10}, {2, 10}, {3, 10}});
    wait(80 * 2);
    ASSERT_EQ(puzzleEntries.size(), 1u);
    EXPECT_EQ(puzzleEntries[0]["clueId"], clueAt(1, across, {1, 10})->clueId);
}

TEST_F(BoardFlowTest, BackIsIgnoredWhileAWordIsBeingMarked) {
    enterLevel(1);
    swipe({{5, 5}, {5, 6}});
    wait(100);
    ASSERT_EQ(run("key back"), "");
    ASSERT_EQ(run("tapText رجوع"), "");  // nor does the header's back area act
    wait(100);
    EXPECT_NEAR(cellPoint({1, 10}).x, restingCentre({1, 10}).x, 0.01);  // the tiles stay
    wait(800);
    EXPECT_TRUE(levelsEntries.empty());
    EXPECT_EQ(puzzleEntries.size(), 1u);
    EXPECT_EQ(engine->scenes().current(), "scene_puzzle");
    EXPECT_FALSE(navigation::backNavigation().backDisabled);  // the puzzle scene has Back again
}

TEST_F(BoardFlowTest, BackLeadsToTheDaysAfter800MsWithTheLevel) {
    enterLevel(1);
    EXPECT_EQ(navigation::backNavigation().returnTo, "scene_levels");
    ASSERT_EQ(run("key back"), "");
    EXPECT_FALSE(navigation::backNavigation().onBack);
    // The tiles fly off at once and the board no longer takes swipes.
    EXPECT_FALSE(board()->boardGrid()->holdsTouch());
    wait(799);
    EXPECT_TRUE(levelsEntries.empty());
    wait(1);
    ASSERT_EQ(levelsEntries.size(), 1u);
    EXPECT_EQ(levelsEntries[0], (json{{"level", 1}}));
    wait(300);
    EXPECT_EQ(engine->scenes().current(), "scene_levels");
}

TEST_F(BoardFlowTest, BackSlidesTheBoardOffToTheRightOnceTheTilesHaveFlown) {
    for (const char* how : {"key back", "tapText رجوع"}) {
        SCOPED_TRACE(how);
        enterLevel(1);
        ASSERT_EQ(run(how), "");
        wait(800);
        const json before = dump();
        wait(150);  // half the 300 ms slide
        EXPECT_EQ(engine->scenes().current(), "scene_levels");
        EXPECT_TRUE(textsMovedBy(before, dump(), before["content"]["width"].get<float>() / 2));
        wait(1000);
    }
}

TEST_F(BoardFlowTest, BackFromThePuzzleSceneReturnsToTheBoardThatThenLeadsToTheDays) {
    enterLevel(1);
    swipe({{1, 10}, {2, 10}, {3, 10}, {4, 10}});
    wait(80 + 300);
    ASSERT_EQ(engine->scenes().current(), "scene_puzzle");
    // What the puzzle scene leaves for Back.
    auto cl = clueAt(1, down, {1, 10});
    navigation::backNavigation().returnTo = "scene_board";
    navigation::backNavigation().returnParams = {{"levelNum", 1}, {"clueId", cl->clueId}};
    ASSERT_EQ(run("key back"), "");
    wait(150);
    // The board it built sets Back towards the days while the change is under way.
    EXPECT_EQ(engine->scenes().current(), "scene_board");
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(navigation::backNavigation().returnTo, "scene_levels");
    EXPECT_EQ(selectedCells().size(), 4u);  // unmarking from the end begins
    ASSERT_EQ(run("key back"), "");
    wait(800 + 300);
    EXPECT_EQ(engine->scenes().current(), "scene_levels");
    ASSERT_EQ(levelsEntries.size(), 1u);
}

TEST_F(BoardFlowTest, TheHeaderBackAreaDoesTheSame) {
    enterLevel(2);
    ASSERT_EQ(run("tapText رجوع"), "");
    wait(800);
    ASSERT_EQ(levelsEntries.size(), 1u);
    EXPECT_EQ(levelsEntries[0], (json{{"level", 2}}));
}

TEST_F(BoardFlowTest, ComingBackWithoutASolveUnmarksFromTheEnd100MsApart) {
    enterLevel(1);
    auto cl = clueAt(1, across, {5, 9});
    returnFromClue(1, *cl, false);
    EXPECT_EQ(app_settings::getInt(app_settings::backFromQuesCountKey), 1);
    // No fly-in on a return: the tiles are in place at once.
    EXPECT_NEAR(cellPoint({5, 9}).x, restingCentre({5, 9}).x, 0.01);
    // Lit when the board is on again, then dark from the word's end (column 2) to its start.
    Cells expect = cl->getPositions();
    for (size_t k = 0; k <= 8; ++k) {
        EXPECT_THAT(selectedCells(), ::testing::UnorderedElementsAreArray(expect)) << k;
        if (!expect.empty()) expect.pop_back();
        wait(100);
    }
}

TEST_F(BoardFlowTest, SolvingTheLastClueHighlightsTheWordThenTheThirdStarThenThePanelAndTheGift) {
    setConfig("levelCompletedGift=2");
    solveAllBut({1, 7}, down);  // بيت is left
    auto b = boardOfLevel(1);
    b->updateNumOfSolvedClues();
    EXPECT_EQ(levelStars::update(1, *b), 2);
    auto last = clueAt(1, down, {1, 7});
    const int coinsBefore = coinsManager::coins();
    enterLevel(1);
    EXPECT_TRUE(board()->tileAt({1, 7})->isSet());  // crossed by كتاب, already filled
    EXPECT_FALSE(board()->tileAt({2, 7})->isSet());
    b->clueSolved(*last);  // the puzzle scene's right answer
    returnFromClue(1, *last, true);
    EXPECT_EQ(levelStars::get(1), 3);
    EXPECT_EQ(coinsManager::coins(), coinsBefore + 2);
    EXPECT_EQ(app_settings::getInt(app_settings::Ach_3Stars), 1);
    EXPECT_EQ(app_settings::getInt(app_settings::newGratedStars), 1);
    EXPECT_EQ(tileDump({2, 7})["letter"], "ي");

    // Each letter pops 120 ms after the one before, settling over 400 ms.
    const Cells word = last->getPositions();
    wait(120);
    EXPECT_FLOAT_EQ(board()->tileAt(word[0])->xScale, 1.1f);
    EXPECT_FLOAT_EQ(board()->tileAt(word[1])->xScale, 1.0f);
    wait(120);
    EXPECT_GT(board()->tileAt(word[1])->xScale, 1.0f);
    EXPECT_EQ(board()->boardGrid()->children().back(), board()->tileAt(word[1]));
    wait(120 + 400);  // the last letter has settled: the third star starts to land
    auto header = board()->view().find("header");
    ASSERT_TRUE(header);
    auto landing = std::static_pointer_cast<eng::Group>(header)->find("starLanding");
    ASSERT_TRUE(landing);
    EXPECT_FALSE(board()->view().find("levelCompleted"));
    wait(1000);
    EXPECT_FLOAT_EQ(landing->xScale, 1);
    EXPECT_FLOAT_EQ(landing->rotation, 0);
    ASSERT_TRUE(board()->view().find("levelCompleted"));
    wait(2300);
    EXPECT_TRUE(showsText(boardCelebrations::kWellDone));
    EXPECT_TRUE(showsText("(حصلت على مساعدتين)"));
    EXPECT_TRUE(showsText(boardCelebrations::kCaptionNext));
    // Ramadan is off: no day is today's, and the button leads back to the days.
    ASSERT_EQ(run(std::string("tapText ") + boardCelebrations::kCaptionNext), "");
    wait(800);
    ASSERT_EQ(levelsEntries.size(), 1u);
    EXPECT_EQ(levelsEntries[0], (json{{"level", 1}}));
}

TEST_F(BoardFlowTest, ASolveThatAlsoCompletesACrossingWordRaisesTheStarsByTwo) {
    // كتاب and مستشفيات solved, كرسي shows its 2nd and 4th letters: 3 unsolved, no star.
    auto b = boardOfLevel(1);
    b->clueSolved(*clueAt(1, across, {1, 10}));
    b->clueSolved(*clueAt(1, across, {5, 9}));
    b->revealLetter(*clueAt(1, down, {1, 10}), 2, "ر");
    b->revealLetter(*clueAt(1, down, {1, 10}), 4, "ي");
    enterLevel(1);
    EXPECT_EQ(levelStars::get(1), 0);
    // سكوت fills the last cell of كرسي too: one clue left, two stars in one step.
    auto cl = clueAt(1, across, {3, 10});
    b->clueSolved(*cl);
    returnFromClue(1, *cl, true);
    EXPECT_EQ(levelStars::get(1), 2);
    EXPECT_EQ(app_settings::getInt(app_settings::newGratedStars), 2);
    EXPECT_EQ(app_settings::getInt(app_settings::maxSolvedLevelKey), 1);
    EXPECT_EQ(app_settings::getInt(app_settings::Ach_3Stars), 0);
}

class FirstStarTest : public BoardFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstStarTest, AFirstStarShowsTheNewLevelBannerOnlyOutsideRamadanAndReportsProgress) {
    const bool ramadanMode = GetParam();
    if (ramadanMode) setConfig("playMode=ramadan");
    auto b = boardOfLevel(1);
    b->clueSolved(*clueAt(1, across, {1, 10}));
    b->clueSolved(*clueAt(1, across, {3, 10}));
    enterLevel(1);
    auto cl = clueAt(1, down, {1, 10});  // its third solved clue: the first star
    b->clueSolved(*cl);
    returnFromClue(1, *cl, true);
    EXPECT_EQ(levelStars::get(1), 1);
    EXPECT_EQ(app_settings::getInt(app_settings::maxSolvedLevelKey), 1);
    wait(120 * 4 + 400 + 1000);  // the word, then the star's landing
    EXPECT_EQ(showsText(boardCelebrations::kNewLevelText), !ramadanMode);
    if (!ramadanMode) {
        wait(3200);
        EXPECT_FALSE(board()->view().find("newLevelBanner"));
    }
    bool progress = false, aggregate = false;
    for (auto& line : analyticsLines()) {
        auto& p = line["params"];
        if (p["category"] == "Progress" && p["action"] == "Solved" && p["label"] == "level_1") progress = true;
        if (p["category"] == "StarsAgg" && p["action"] == "level_1" && p["label"] == "1") aggregate = true;
    }
    EXPECT_TRUE(progress);
    EXPECT_TRUE(aggregate);
}

INSTANTIATE_TEST_SUITE_P(RamadanMode, FirstStarTest, ::testing::Bool());

TEST_F(BoardFlowTest, TheP1AdSpanDependsOnTodayAndOnAFinishedBoard) {
    struct Call {
        std::string placement;
        int span;
    };
    struct Ads : services::FullscreenAds {
        std::vector<Call> calls;
        void showImmediateWithSpan(const std::string& p, int s) override { calls.push_back({p, s}); }
    };
    std::vector<Call>& calls = services::get().emplace<Ads>().calls;
    enterLevel(1);
    EXPECT_TRUE(calls.empty());  // not on entry from the days
    auto cl = clueAt(1, across, {5, 9});
    returnFromClue(1, *cl, false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].placement, "P1");
    EXPECT_EQ(calls[0].span, 150);

    struct Case {
        bool ramadan;
        std::optional<int> today;
        int level, stars, span;
    } cases[] = {{false, std::nullopt, 1, 0, 150},
                 {false, std::nullopt, 1, 3, 90},
                 {true, 1, 1, 0, 60},
                 {true, 1, 1, 3, 60},
                 {true, 2, 1, 3, 90},
                 {false, 1, 1, 2, 150}};
    for (const auto& c : cases)
        EXPECT_EQ(scene_board::p1SpanSec(c.ramadan, c.level, c.today, c.stars), c.span)
            << c.ramadan << " " << c.today.value_or(0) << " " << c.stars;
    setConfig("adsFsSpanSecP1Arr=[10,20,30]");
    EXPECT_EQ(scene_board::p1SpanSec(true, 4, 4, 0), 30);
    setConfig("adsFsSpanSecP1Arr=[10]");  // a short list: the built-in span for the rest
    EXPECT_EQ(scene_board::p1SpanSec(false, 4, 4, 3), 90);
    setConfig("adsFsSpanSecP1Arr=\"xxx\"");
    EXPECT_EQ(scene_board::p1SpanSec(false, 4, 4, 0), 150);
}

TEST_F(BoardFlowTest, TheHintShowsTheAcrossClueAfterOneReturnAndNothingAfterTwo) {
    enterLevel(1);
    auto cl = clueAt(1, across, {5, 9});
    returnFromClue(1, *cl, false);
    wait(1000);
    // The across word of row 1 runs from column 10 to column 7.
    const float cell = board()->boardGrid()->cellHeight;
    EXPECT_TRUE(finger()["visible"].get<bool>());
    EXPECT_NEAR(finger()["y"].get<double>(), restingCentre({1, 10}).y + cell / 2, 0.1);
    wait(1999);
    EXPECT_NEAR(finger()["x"].get<double>(), restingCentre({1, 7}).x, 0.5);
    returnFromClue(1, *cl, false);
    wait(1000);
    EXPECT_FALSE(HowToPlay::running());
    EXPECT_FALSE(finger()["visible"].get<bool>());
    // Only level 1 teaches.
    EXPECT_EQ(scene_board::hintClue(*boardOfLevel(2), 2, 1), nullptr);
}

TEST_F(BoardFlowTest, TheTitleAndTheHeaderStarsFollowTheLevel) {
    setConfig("playMode=ramadan");
    enterLevel(2);
    EXPECT_TRUE(showsText("لغز - 2 رمضان"));
    EXPECT_EQ(scene_board::titleOf(7, false), "لغز رقم 7");
    // Header stars: 55 apart, the last 55 from the right edge.
    auto header = std::static_pointer_cast<eng::Group>(board()->view().find("header"));
    std::vector<float> xs;
    for (auto& c : header->children())
        if (c->name == "starEmpty") xs.push_back(c->x);
    const float W = engine->renderer().contentWidth();
    EXPECT_EQ(xs, (std::vector<float>{W - 165, W - 110, W - 55}));
}

TEST_F(BoardFlowTest, EnteredWithoutALevelTheStoredOneShows) {
    app_settings::set(app_settings::sceneCurrentLevelKey, 2);
    ASSERT_EQ(run("goto scene_board"), "");
    EXPECT_EQ(board()->currentLevelNum(), 2);
    EXPECT_EQ(board()->currentCrossword()->puzzleId, "f_2");
    // A level the content lacks shows an empty board and Back still works.
    ASSERT_EQ(run("goto scene_board levelNum=9"), "");
    EXPECT_EQ(board()->boardGrid(), nullptr);
    ASSERT_EQ(run("key back"), "");
    wait(800);
    EXPECT_EQ(levelsEntries.size(), 1u);
    // A clue id that is no clue of the board is a plain return.
    ASSERT_EQ(run("goto scene_board levelNum=1 clueId=\"f_1:9-9\" solved=true"), "");
    EXPECT_EQ(board()->currentLevelNum(), 1);
}

TEST_F(BoardFlowTest, TheBoardC7ShrinksIntoPlaceAfterItsFlight) {
    useContent(content("c_7"));
    enterLevel(2, 0);
    auto t = board()->tileAt({1, 1});
    EXPECT_FLOAT_EQ(t->xScale, 1.1f);
    wait(1400);
    EXPECT_GT(t->xScale, 1.0f);
    EXPECT_LT(t->xScale, 1.1f);
    wait(400);
    EXPECT_FLOAT_EQ(t->xScale, 1.0f);
}

TEST_F(BoardFlowTest, TheCompletedPanelWordsTheGiftAndTheButtonAsTheDayAsks) {
    struct Gift {
        int n;
        const char* line;
    } gifts[] = {{0, ""}, {1, "(حصلت على مساعدة)"}, {2, "(حصلت على مساعدتين)"}, {5, "(حصلت على 5 مساعدت)"}};
    for (auto g : gifts) EXPECT_EQ(boardCelebrations::giftLine(g.n), g.line) << g.n;
    struct Caption {
        bool ramadan;
        int level, days;
        std::optional<int> today;
        const char* caption;
    } captions[] = {
        {true, 30, 30, 30, "أدخل السحب!"},          {true, 29, 29, 12, "أدخل السحب!"},
        {true, 12, 30, 12, "نراك غداً بإذن الله !"}, {true, 11, 30, 12, "التـــــالي"},
        {false, 30, 30, 30, "التـــــالي"},         {true, 5, 30, std::nullopt, "التـــــالي"},
    };
    for (auto c : captions)
        EXPECT_EQ(boardCelebrations::completedCaption(c.ramadan, c.level, c.days, c.today), c.caption)
            << c.ramadan << " " << c.level << " " << c.today.value_or(0);
}

TEST_F(BoardFlowTest, TheMakersGamesShowUnderThePanelByChance) {
    struct Case {
        double r;
        const char* caption;
        bool shown;
    } cases[] = {{0.2, boardCelebrations::kCaptionNext, true},
                 {0.4, boardCelebrations::kCaptionNext, false},
                 {0.4, boardCelebrations::kCaptionSeeYouTomorrow, true},
                 {0.7, boardCelebrations::kCaptionSeeYouTomorrow, false}};
    enterLevel(2);
    for (auto c : cases) {
        struct Games : services::AdBanner {
            int shown = 0, hiddenAfter = 0;
            float y = 0, h = 0;
            void show(eng::Group&, float, float by, float bh, bool overlay) override {
                ++shown;
                y = by;
                h = bh;
                EXPECT_TRUE(overlay);
            }
            void hide(int ms) override { hiddenAfter = ms; }
        };
        Games& games = services::get().emplace<Games>();
        const int& shown = games.shown;
        const int& hiddenAfter = games.hiddenAfter;
        const float& y = games.y;
        const float& h = games.h;
        boardCelebrations::PanelOptions o;
        o.caption = c.caption;
        o.chance = c.r;
        auto panel = boardCelebrations::showLevelCompletedPanel(board()->view(), o);
        EXPECT_EQ(shown, c.shown ? 1 : 0) << c.r << " " << c.caption;
        if (c.shown) {
            // Above the panel, as far as the row reaches below its centre.
            EXPECT_LT(y + h / 2, panel->find("levelCompletedPanel")->contentBounds().y);
            EXPECT_EQ(h, 200);
            EXPECT_EQ(hiddenAfter, 8000);
        }
        panel->removeSelf();
    }
}

// The real row of games: on every screen it stands clear of the panel inside the band free of
// the insets and the banner, and the panel's button takes a tap while the row is up.
TEST_F(BoardFlowTest, WithTheGamesRowUpThePanelsButtonTakesItsTapAndTheRowCoversNoneOfThePanel) {
    ASSERT_TRUE(build_settings::load(eng::joinPath(eng::dirs().res, "settings.json")));  // the built-in games
    for (const char* device : {"iphone8", "iphonex", "ipad", "android-small", "android-tablet"}) {
        SCOPED_TRACE(device);
        stop();
        start(device);
        promo::install();
        enterLevel(2);
        int next = 0;
        boardCelebrations::PanelOptions o;
        o.caption = boardCelebrations::kCaptionNext;
        o.chance = 0;
        o.onNext = [&next] { ++next; };
        auto root = boardCelebrations::showLevelCompletedPanel(board()->view(), o);
        wait(3000);  // the panel, its button and the row all in place
        auto dialog = root->find("promo.gamesDialog");
        ASSERT_TRUE(dialog);
        const eng::RectF row = dialog->contentBounds(), panel = root->find("levelCompletedPanel")->contentBounds(),
                         button = root->find("levelCompletedButton")->contentBounds();
        const menuWidgets::Band band = menuWidgets::safeBand(true);
        EXPECT_LE(row.y + row.h, panel.y);
        EXPECT_GE(row.y, band.top);
        EXPECT_LE(panel.y + panel.h, band.bottom);
        ASSERT_EQ(run("tap " + std::to_string(button.x + button.w / 2) + " " + std::to_string(button.y + button.h / 2)),
                  "");
        wait(100);
        EXPECT_EQ(next, 1);
        root->removeSelf();
        services::get().adBanner().remove();
    }
    build_settings::reset();
}

// The first star's banner comes to rest clear of the cells, the header and the banner, on every
// screen.
TEST_F(BoardFlowTest, TheNewLevelBannerStandsClearOfTheCellsAndTheBanner) {
    for (const char* device : {"iphone8", "iphonex", "ipad", "android-small", "android-tablet"}) {
        SCOPED_TRACE(device);
        stop();
        start(device);
        // The shipped first board, tall enough to leave little room.
        crosswordDB::setContentPath(std::string(NASMA_SOURCE_DIR) + "/res/content/puzzles.json");
        crosswordDB::reset();
        enterLevel(1, 4000);
        const boardCelebrations::BoardSpan span = board()->span();
        auto banner = boardCelebrations::showNewLevelBanner(board()->view(), span);
        wait(1000);  // in place, before it slides on
        const eng::RectF r = banner->contentBounds();
        const menuWidgets::Band band = menuWidgets::safeBand(true);
        const bool under = r.y >= span.cellsBottom, over = r.y + r.h <= span.cellsTop;
        EXPECT_TRUE(under || over) << r.y << " " << r.h << " " << span.cellsTop << " " << span.cellsBottom;
        EXPECT_GE(r.y, std::max(band.top, span.headerBottom));
        EXPECT_LE(r.y + r.h, band.bottom);
        EXPECT_GE(span.cellsBottom - span.cellsTop, 100);  // the cells, not an empty span
    }
}

TEST_F(BoardFlowTest, HidingCancelsTheUnmarkingAndTheHint) {
    enterLevel(1);
    auto cl = clueAt(1, across, {5, 9});
    returnFromClue(1, *cl, false);
    wait(250);
    EXPECT_TRUE(HowToPlay::running());
    EXPECT_EQ(selectedCells().size(), 6u);
    // A slow fade: the board is still there, hiding, for a whole second.
    eng::SceneOptions o;
    o.effect = "fade";
    o.time = 1000;
    ASSERT_TRUE(engine->scenes().gotoScene("scene_levels", o));
    EXPECT_FALSE(HowToPlay::running());
    EXPECT_FALSE(navigation::backNavigation().onBack);
    wait(900);
    EXPECT_EQ(selectedCells().size(), 6u);
    wait(101);
    EXPECT_EQ(engine->scenes().scene(scene_board::kName), nullptr);
}

TEST_F(BoardFlowTest, TheDumpShowsTilesCoinsAndTheBackRecord) {
    enterLevel(1);
    json d = dump();
    ASSERT_TRUE(d["board"].is_object());
    EXPECT_EQ(d["board"]["tiles"].size(), 50u);
    json t = tileDump({1, 10});
    EXPECT_EQ(t["hole"], false);
    EXPECT_EQ(t["letter"], "");
    EXPECT_EQ(tileDump({2, 9})["hole"], true);
    EXPECT_NEAR(t["x"].get<double>(), restingCentre({1, 10}).x, 0.05);
    EXPECT_EQ(d["coins"], (json{{"balance", coinsManager::coins()}, {"pendingRewards", json::array()}}));
    EXPECT_EQ(d["backNavigation"]["returnTo"], "scene_levels");
    EXPECT_EQ(d["backNavigation"]["onBack"], true);
    EXPECT_EQ(d["backNavigation"]["backDisabled"], false);
    ASSERT_EQ(run("goto scene_levels"), "");
    wait(10);
    EXPECT_FALSE(dump().contains("board"));
}

}  // namespace
