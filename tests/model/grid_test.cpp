/*
 * Checks the board's grid from its geometry up to touches. A grid is fitted into an area, tiles
 * are added in reading order, and layoutCells then places them; only after that do tile positions
 * match the cells. The grid's own coordinates start at its centre, and x and y are turned back
 * into columns and rows by the same spacing. The input tests run a headless engine and send
 * touches in content coordinates, which reach a listener as row and column.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include "engine/core/engine.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "model/grid.h"

using eng::TouchPhase;

namespace {

// The centre is (400, 600), the middle of the 800 x 1200 content that the input tests use. The one
// padding value serves both rows and columns.
grid::Area area(int rows, int cols, float w, float h, float pad = 0) {
    grid::Area a;
    a.rows = rows;
    a.cols = cols;
    a.width = w;
    a.height = h;
    a.rowPadding = a.colPadding = pad;
    a.centerX = 400;
    a.centerY = 600;
    return a;
}

// Fills every cell with a rectangle tile.
void fill(grid& g, float w = 10, float h = 10) {
    // The order of adding decides the cell, so the grid has to be empty before.
    for (int i = 0; i < g.rows * g.cols; ++i) g.addTile(std::make_shared<eng::Rect>(w, h));
}

}  // namespace

TEST(GridFit, TheTighterSideLimitsTheCells) {
    struct Case {
        int rows, cols;
        float w, h, aspect, pad;
        float cellW, cellH, gridW, gridH;
    } cases[] = {
        {6, 5, 360, 600, 1, 2, 70.4f, 70.4f, 360, 432.4f},  // the width limits
        {2, 10, 800, 100, 1, 0, 50, 50, 500, 100},          // the height limits
        {3, 3, 300, 900, 2, 0, 100, 200, 300, 600},         // tall cells
        {11, 10, 760, 760, 1, 4, 65.4545f, 65.4545f, 690.5455f, 760},
    };
    for (auto c : cases) {
        grid::Area a = area(c.rows, c.cols, c.w, c.h, c.pad);
        a.cellAspectRatio = c.aspect;
        auto g = grid::newInArea(a);
        EXPECT_NEAR(g->getCellWidth(), c.cellW, 1e-3) << c.rows << "x" << c.cols;
        EXPECT_NEAR(g->getCellHight(), c.cellH, 1e-3) << c.rows << "x" << c.cols;
        EXPECT_NEAR(g->gridWidth, c.gridW, 1e-3) << c.rows << "x" << c.cols;
        EXPECT_NEAR(g->gridHeight, c.gridH, 1e-3) << c.rows << "x" << c.cols;
        // The origin is the grid's centre, so its left and top edges are negative halves.
        EXPECT_FLOAT_EQ(g->left(), -g->gridWidth / 2);
        EXPECT_FLOAT_EQ(g->top(), -g->gridHeight / 2);
        EXPECT_EQ(g->x, 400);
        EXPECT_EQ(g->y, 600);
    }
}

// A cell of 70.4 and a padding of 2 repeat every 72.4, so 71 and 72 fall between columns 1 and 2.
// The result is not limited to real columns: 365 gives 6 and -10 gives 0, so a caller has to check
// the range.
TEST(GridFit, PointsInThePaddingBelongToNoColumn) {
    auto g = grid::newInArea(area(6, 5, 360, 600, 2));
    struct Case {
        float fromLeft;
        std::optional<int> col;
    } cases[] = {{0, 1},   {70, 1},  {71, std::nullopt},  {72, std::nullopt},
                 {73, 2},  {359, 5}, {361, std::nullopt},  // just past the last cell's edge, as in any padding
                 {365, 6},                                 // right of the grid: a column past the last
                 {-10, 0}};
    for (auto c : cases) EXPECT_EQ(g->colOfX(g->left() + c.fromLeft), c.col) << c.fromLeft;
    // rows the same way, from the top edge
    EXPECT_EQ(g->rowOfY(g->top() + 70), 1);
    EXPECT_EQ(g->rowOfY(g->top() + 71), std::nullopt);
    EXPECT_EQ(g->rowOfY(g->top() + 73), 2);
    EXPECT_EQ(g->rowOfY(g->top() + 432), 6);
}

TEST(GridNumbering, RowByRowFromTheTopLeft) {
    // The number is (row - 1) * columns + column: (2,10) on ten columns is 10 + 10 = 20.
    EXPECT_EQ(grid::indexToCell(20, 11, 10), (Cell{2, 10}));
    EXPECT_EQ(grid::cellToIndex({2, 10}, 11, 10), 20);
    EXPECT_EQ(grid::indexToCell(1, 11, 10), (Cell{1, 1}));
    EXPECT_EQ(grid::indexToCell(11, 11, 10), (Cell{2, 1}));
    EXPECT_EQ(grid::indexToCell(110, 11, 10), (Cell{11, 10}));
    int expected = 0;
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 10; ++c) {
            int i = grid::cellToIndex({r, c}, 11, 10);
            // Counting along proves that the numbers 1 to 110 have no gaps or repeats; the next
            // check proves that the way back agrees.
            EXPECT_EQ(i, ++expected);
            EXPECT_EQ(grid::indexToCell(i, 11, 10), (Cell{r, c}));
        }
}

TEST(GridLayout, TilesFillTheCellsInReadingOrder) {
    auto g = grid::newInArea(area(3, 10, 800, 400, 3));
    std::vector<std::shared_ptr<eng::Rect>> tiles;
    for (int i = 0; i < 31; ++i) {  // one too many
        tiles.push_back(std::make_shared<eng::Rect>(5, 5));
        g->addTile(tiles.back());
    }
    // The 31st tile finds no cell and is not taken into the grid.
    EXPECT_EQ(g->numChildren(), 30u);
    // The vector counts from 0 and cells from 1, so tiles[10] is the eleventh tile, the first of
    // row 2.
    EXPECT_EQ(g->getTileAt({2, 1}), tiles[10]);
    EXPECT_EQ(g->getTileAt({1, 10}), tiles[9]);
    EXPECT_EQ(g->getTileAt({0, 1}), nullptr);
    EXPECT_EQ(g->getTileAt({4, 1}), nullptr);
    g->layoutCells();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 10; ++c) {
            auto t = g->getTileAt({r, c});
            // the tile's centre is in its own cell, and it has the cell's size
            EXPECT_EQ(g->rowOfY(t->y), r);
            EXPECT_EQ(g->colOfX(t->x), c);
            // A hair inside the cell's top edge still belongs to the row, as does the right edge
            // for the column below. A tile shifted towards the padding would fail here though its
            // centre might pass.
            EXPECT_EQ(g->rowOfY(t->y - g->cellHeight / 2 + 0.01f), r);
            EXPECT_EQ(g->colOfX(t->x + g->cellWidth / 2 - 0.01f), c);
            EXPECT_FLOAT_EQ(t->width(), g->cellWidth);
            EXPECT_FLOAT_EQ(t->height(), g->cellHeight);
        }
}

TEST(GridLayout, VerticalAlignmentAndKeptSizes) {
    struct Case {
        const char* align;
        float firstTop;  // top edge of row 1, in the grid's coordinates
    } cases[] = {{"center", -215}, {"top", -300}, {"bottom", 300 - 430}};
    for (auto c : cases) {
        grid::Area a = area(2, 4, 400, 600, 30);  // cells of 77.5, grid 430 high
        // The ratio makes the cells exactly 200 high, so two rows and the padding of 30 give 430.
        a.cellAspectRatio = 200.f / 77.5f;
        a.verAlign = c.align;
        // Tiles keep their 12 x 34, so the cell's edge is worked out from the tile's centre and
        // the cell size, not from the tile.
        a.dontResizeChild = true;
        auto g = grid::newInArea(a);
        // The expected top edges come from this height. The area reaches from -300 to 300: centred
        // rows start at -215, rows at the bottom at 300 - 430 = -130.
        ASSERT_NEAR(g->gridHeight, 430, 1e-3);
        fill(*g, 12, 34);
        g->layoutCells();
        auto first = g->getTileAt({1, 1});
        EXPECT_NEAR(first->y - g->cellHeight / 2, c.firstTop, 1e-3) << c.align;
        EXPECT_NEAR(g->getTileAt({2, 4})->y - first->y, g->cellHeight + 30, 1e-3) << c.align;
        EXPECT_NEAR(first->x - g->cellWidth / 2, g->left(), 1e-3) << c.align;  // always centred across
        EXPECT_EQ(first->width(), 12);
        EXPECT_EQ(first->height(), 34);
    }
}

// Runs an engine without a screen, holding one laid-out grid of 6 rows and 5 columns, and sends
// touches to it.
class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's directory.
        docs_ = std::filesystem::temp_directory_path() / ("nasma-grid-" + std::to_string(::getpid()));
        eng::EngineOptions o;
        o.headless = true;
        // With virtual time the clock moves by the calls to advance, not by waiting.
        o.virtualTime = true;
        o.audio = false;
        o.docsDir = docs_.string();
        engine_ = std::make_unique<eng::Engine>(o);
        engine_->setContentSize(800, 1200);
        g = grid::newInArea(area(6, 5, 360, 600, 2));
        fill(*g);
        // The tiles need their places before the first touch, as centreOf reads them.
        g->layoutCells();
        engine_->stage().scenes().insert(g);
    }
    void TearDown() override {
        // The engine goes before the directory it was given is deleted.
        engine_.reset();
        std::filesystem::remove_all(docs_);
    }
    // The content point of a cell's centre, or of an offset from the grid's left and top edges.
    eng::Vec2 centreOf(Cell c) const {
        auto t = g->getTileAt(c);
        // A tile's local origin is its centre.
        return t->localToContent(0, 0);
    }
    eng::Vec2 fromEdges(float dx, float dy) const { return g->localToContent(g->left() + dx, g->top() + dy); }
    // Advancing after each touch lets the engine handle it before the test looks at the result.
    void touch(TouchPhase p, eng::Vec2 at) {
        engine_->input().touch(p, at.x, at.y);
        engine_->advance(30);
    }

    struct Touch {
        TouchPhase phase;
        int row, col;
        // The equality lets a whole sequence of touches be compared in one check.
        bool operator==(const Touch&) const = default;
    };
    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path docs_;
    GridPtr g;
};

TEST_F(GridInputTest, EveryTouchOnTheScreenIsPassedWithItsCell) {
    std::vector<Touch> seen;
    g->setTouchListener([&](TouchPhase p, int r, int c) {
        seen.push_back({p, r, c});
        return true;
    });
    touch(TouchPhase::Began, centreOf({2, 3}));
    touch(TouchPhase::Moved, fromEdges(73, 0.5f));  // column 2 of row 1
    touch(TouchPhase::Moved, fromEdges(71, 0.5f));  // padding between columns 1 and 2
    touch(TouchPhase::Moved, fromEdges(-10, 100));  // 10 left of the grid
    // 100 from the left is in column 2, but the grid ends at 432.4, so there is no row. A miss in
    // one direction makes both numbers -1.
    touch(TouchPhase::Moved, fromEdges(100, 433));  // below the last row
    touch(TouchPhase::Ended, centreOf({6, 5}));
    touch(TouchPhase::Began, {20, 20});  // far from the grid
    touch(TouchPhase::Cancelled, {20, 20});
    EXPECT_EQ(seen, (std::vector<Touch>{{TouchPhase::Began, 2, 3},
                                        {TouchPhase::Moved, 1, 2},
                                        {TouchPhase::Moved, -1, -1},
                                        {TouchPhase::Moved, -1, -1},
                                        {TouchPhase::Moved, -1, -1},
                                        {TouchPhase::Ended, 6, 5},
                                        {TouchPhase::Began, -1, -1},
                                        {TouchPhase::Cancelled, -1, -1}}));
}

// A second setTouchListener on another grid takes the touches over from the first, and removing
// that listener does not hand them back: first stays 0 to the end.
TEST_F(GridInputTest, OneGridHoldsTheTouchesAndRemovingStopsThem) {
    int first = 0, second = 0;
    g->setTouchListener([&](TouchPhase, int, int) { return ++first, true; });
    auto other = grid::newInArea(area(2, 2, 100, 100));
    engine_->stage().scenes().insert(other);
    other->setTouchListener([&](TouchPhase, int, int) { return ++second, true; });
    // The point is in the first grid and outside the small one, which still gets both phases:
    // holding the touches does not depend on where they fall.
    touch(TouchPhase::Began, centreOf({1, 1}));
    touch(TouchPhase::Ended, centreOf({1, 1}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(g->holdsTouch());
    other->removeListener();
    touch(TouchPhase::Began, centreOf({1, 1}));
    touch(TouchPhase::Ended, centreOf({1, 1}));
    EXPECT_EQ(second, 2);
    // a grid that is gone passes nothing either
    g->setTouchListener([&](TouchPhase, int, int) { return ++first, true; });
    engine_->stage().scenes().remove(g.get());
    g.reset();
    // A fixed point is used because centreOf needs the grid that has just been let go.
    touch(TouchPhase::Began, {20, 20});
    EXPECT_EQ(first, 0);
}

TEST_F(GridInputTest, AnObjectInFrontThatTakesTheTouchHidesItFromTheGrid) {
    int passed = 0;
    g->setTouchListener([&](TouchPhase, int, int) { return ++passed, true; });
    auto button = std::make_shared<eng::Rect>(100, 100);
    button->setPosition(50, 50);
    button->onTouch = [](const eng::TouchEvent&) { return true; };
    // Inserted after the grid, the button lies in front of it and covers 0 to 100 both ways.
    engine_->stage().scenes().insert(button);
    touch(TouchPhase::Began, {50, 50});
    EXPECT_EQ(passed, 0);
    // Taking the Began does not bind the later phases to the button: this move lies outside it and
    // reaches the grid.
    touch(TouchPhase::Moved, centreOf({3, 3}));
    EXPECT_EQ(passed, 1);
}

TEST_F(GridInputTest, TapsOnTilesArePassedButNotInThePadding) {
    std::vector<Cell> taps;
    g->setTapListener([&](int r, int c) {
        taps.push_back({r, c});
        return true;
    });
    // A tap is a Began and an Ended at one point.
    auto tap = [&](eng::Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    };
    tap(centreOf({4, 2}));
    tap(fromEdges(71, 10));  // padding: no tile there
    // tiles wider than their cells cover the padding, and still nothing is passed there
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 5; ++c) g->getTileAt({r, c})->setSize(76, 76);
    tap(fromEdges(71, 10));
    // 73 is just past the padding, which ends at 72.4, so the tap counts for column 2 although the
    // widened first tile reaches to 73.2.
    tap(fromEdges(73, 10));
    g->removeListener();
    tap(centreOf({4, 2}));
    EXPECT_EQ(taps, (std::vector<Cell>{{4, 2}, {1, 2}}));
}
