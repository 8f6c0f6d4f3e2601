/*
 * Checks the crossword tile, the half-rounded rectangle and the swipe handler by driving them and
 * comparing sizes, positions, colours and cell lists with fixed expectations. The tile tests build
 * tiles directly, except the one that lets a grid resize its tile. The swipe fixture is itself the
 * handler's listener and stores the list from each callback, so a test feeds touches and then
 * compares what was reported. Only the last test goes through the engine's input with screen
 * coordinates; the other swipe tests hand rows and columns, counted from 1, straight to the
 * handler.
 */
#include <gmock/gmock.h>
#include "board_env.h"
#include "engine/display/text_object.h"
#include "model/grid.h"
#include "platform/colors.h"
#include "scenes/board/crosswordTile.h"
#include "scenes/board/userInputHandler.h"
#include "scenes/menus/HalfRoundedRect.h"

using eng::TouchPhase;
using ::testing::ElementsAre;

namespace {

class TileTest : public BoardTest {};

// Each row gives a letter with the font size and vertical offset that a 70 x 70 tile must use for
// it. Letters of similar shape share values, such as 53 and -3 for both د and ذ. The letter is
// printed on failure, because the numbers alone would not tell which row broke.
TEST_F(TileTest, LettersTakeTheirOwnSizeAndHeight) {
    struct Case {
        const char* letter;
        float size, y;
    } cases[] = {
        {"ي", 47, -9}, {"ب", 47, -6}, {"ر", 49, -9}, {"د", 53, -3}, {"ذ", 53, -3}, {"ز", 49, -9},
        {"و", 49, -7}, {"ا", 51, -1}, {"أ", 51, -1}, {"ه", 50, -3}, {"ة", 50, -3}, {"م", 47, -6},
    };
    for (const auto& c : cases) {
        crosswordTile tile(70, 70, false);
        tile.setLetter(c.letter);
        EXPECT_EQ(tile.letterText()->style().size, c.size) << c.letter;
        EXPECT_EQ(tile.letterText()->y, c.y) << c.letter;
        EXPECT_EQ(tile.letter(), c.letter);
        EXPECT_TRUE(tile.isSet());
    }
    // A later letter does not keep the earlier one's adjustment.
    crosswordTile tile(70, 70, false);
    // Setting د first gives size 53 and offset -3. The checks after ب expect 47 and -6, the same
    // values as on a fresh tile in the table, so adjustments must be replaced and not added up.
    tile.setLetter("د");
    tile.setLetter("ب");
    EXPECT_EQ(tile.letterText()->style().size, 47);
    EXPECT_EQ(tile.letterText()->y, -6);
}

TEST_F(TileTest, NothingAndTwoSpacesLeaveTheTileEmpty) {
    crosswordTile tile(70, 70, false);
    // One tile takes both texts in turn. Two spaces count as no letter just as the empty text
    // does, so isSet() stays false and the background keeps the empty picture.
    for (const char* none : {"", "  "}) {
        tile.setLetter(none);
        EXPECT_FALSE(tile.isSet()) << '"' << none << '"';
    }
    EXPECT_EQ(static_cast<eng::Image&>(*tile.background()).path(), crosswordTile::kEmptyImage);
}

TEST_F(TileTest, SelectionTintsAndAFilledTileGetsItsPictureBack) {
    // Colour texts carry alpha first, so this pink is fully opaque. White leaves a picture's own
    // colours as they are, which is why it stands for the unselected state.
    const eng::Color pink = colors::toRGB("#FFffaaaa"), white{1, 1, 1, 1};
    crosswordTile tile(70, 64, false);
    tile.setSelected(true);
    EXPECT_EQ(tile.background()->tint, pink);
    tile.setSelected(false);
    EXPECT_EQ(tile.background()->tint, white);

    tile.setLetter("ن");
    // The background is fetched after setLetter(), which puts the filled picture in place of the
    // empty one. Width 70 and height 64 differ on purpose in the checks below: a swapped pair
    // would fail.
    auto* bg = static_cast<eng::Image*>(tile.background().get());
    EXPECT_EQ(bg->path(), crosswordTile::kFilledImage);
    EXPECT_EQ(bg->width(), 70);
    EXPECT_EQ(bg->height(), 64);
    EXPECT_EQ(tile.child(0), tile.background());  // behind the letter
    EXPECT_EQ(tile.numChildren(), 2u);            // the empty picture is gone
    tile.setSelected(true);
    EXPECT_EQ(tile.background()->tint, pink);
    tile.setSelected(false);
    EXPECT_EQ(static_cast<eng::Image&>(*tile.background()).path(), crosswordTile::kFilledImage);
    EXPECT_EQ(tile.background()->tint, white);
}

TEST_F(TileTest, AHoleDrawsNothingAndNeverChanges) {
    // The third constructor argument makes the hole. Both setters run before the checks, which
    // shows that a hole ignores them: no letter, no selection and no child to draw.
    crosswordTile hole(70, 70, true);
    hole.setLetter("ب");
    hole.setSelected(true);
    EXPECT_TRUE(hole.isHole());
    EXPECT_FALSE(hole.isSet());
    EXPECT_FALSE(hole.selected());
    EXPECT_EQ(hole.numChildren(), 0u);
}

TEST_F(TileTest, TheGridSizesTilesToTheirCells) {
    grid::Area a;
    a.rows = 2;
    a.cols = 3;
    a.width = 300;
    a.height = 300;
    a.rowPadding = a.colPadding = 2;
    auto g = grid::newInArea(a);
    // The tile starts at 10 x 10, far from the size of a cell in a 300 x 300 area with two rows
    // and three columns. The sizes can therefore match only if layoutCells() resizes both the tile
    // and its background.
    auto tile = crosswordTile::create(10, 10, false);
    g->addTile(tile);
    g->layoutCells();
    EXPECT_FLOAT_EQ(tile->width(), g->cellWidth);
    EXPECT_FLOAT_EQ(tile->background()->width(), g->cellWidth);
    EXPECT_FLOAT_EQ(tile->background()->height(), g->cellHeight);
}

// Positions are offsets from the shape's centre. The plain half is 50 high, half of 100, so its
// centre lies 25 away. The line is 6 thick and sits beyond the edge at 50, so its centre is at 50
// + 3 = 53. For "down" both signs turn round.
TEST_F(TileTest, HalfRoundedRectRoundsOneSideAndDrawsItsLineOutsideTheFlatSide) {
    eng::Group parent;
    struct Case {
        const char* side;
        float plainY, lineY;
    } cases[] = {{"up", 25, 53}, {"down", -25, -53}};
    for (const auto& c : cases) {
        auto r = HalfRoundedRect::create(parent, 10, 20, 200, 100, 12, c.side, 6, "#ff102030");
        EXPECT_EQ(r->parent(), &parent);
        EXPECT_EQ(r->x, 10);
        EXPECT_EQ(r->rounded()->radius, 12);
        EXPECT_EQ(r->rounded()->height(), 100);
        EXPECT_EQ(r->plain()->height(), 50);
        EXPECT_EQ(r->plain()->y, c.plainY) << c.side;
        EXPECT_TRUE(r->line()->visible);
        EXPECT_EQ(r->line()->height(), 6);
        EXPECT_EQ(r->line()->y, c.lineY) << c.side;
        // The leading 80 is the alpha in hexadecimal, 128 of 255, followed by full red. Both parts
        // must take the same fill, or the seam between them would show.
        r->setFillColor("#80ff0000");
        EXPECT_EQ(r->rounded()->fill, (eng::Color{1, 0, 0, 128 / 255.f}));
        EXPECT_EQ(r->plain()->fill, r->rounded()->fill);
        r->setFillColor("red");  // not a colour text: nothing changes
        EXPECT_EQ(r->plain()->fill, r->rounded()->fill);
        EXPECT_EQ(r->rounded()->fill, (eng::Color{1, 0, 0, 128 / 255.f}));
    }
    // Without a thickness and a colour the line object still exists but stays hidden.
    auto plain = HalfRoundedRect::create(parent, 0, 0, 100, 40, 8, "up");
    EXPECT_FALSE(plain->line()->visible);
}

// The swipe handler alone, on a 4 x 4 board whose cell (2, 2) is a hole.
class SwipeTest : public BoardTest, public userInputListener {
protected:
    // The base class sets up the environment first. The grid must exist before setListener() ties
    // the handler to it. The availability function refuses the hole alone and would accept (-1,
    // -1), so keeping touches off the board out of the selection is not its job.
    void SetUp() override {
        BoardTest::SetUp();
        grid::Area a;
        a.rows = a.cols = 4;
        a.width = a.height = 400;
        g = grid::newInArea(a);
        handler.setAvailableCellFunction([](Cell c) { return !(c.row == 2 && c.col == 2); });
        handler.setListener(this, g);
    }
    void gridInputUpdate(const Cells& s) override { updates.push_back(s); }
    void gridInputEnd(const Cells& s) override { ends.push_back(s); }
    void moves(const Cells& cells) {
        for (auto c : cells) handler.onTouch(TouchPhase::Moved, c.row, c.col);
    }
    std::shared_ptr<grid> g;
    userInputHandler handler;
    std::vector<Cells> updates, ends;
};

TEST_F(SwipeTest, WalkingBackDropsTheHead) {
    handler.onTouch(TouchPhase::Began, 1, 1);
    // The path grows to three cells, then returning to (1, 2) removes (1, 3). The start and each
    // of the three moves report once, which makes four updates, the shrinking one included.
    moves({{1, 2}, {1, 3}, {1, 2}});
    EXPECT_EQ(handler.current(), (Cells{{1, 1}, {1, 2}}));
    EXPECT_EQ(updates.size(), 4u);
    handler.onTouch(TouchPhase::Ended, 1, 2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], (Cells{{1, 1}, {1, 2}}));
    EXPECT_TRUE(handler.current().empty());
}

TEST_F(SwipeTest, OnlyStraightStepsToNeighboursCount) {
    struct Case {
        const char* what;
        Cells moves;
        Cells expected;
    } cases[] = {
        {"diagonal", {{2, 3}}, {{1, 4}}},
        {"turn", {{1, 3}, {2, 3}}, {{1, 4}, {1, 3}}},
        {"jump, then in line again", {{1, 2}, {1, 3}, {1, 2}}, {{1, 4}, {1, 3}, {1, 2}}},
        {"same cell again", {{1, 4}, {1, 4}}, {{1, 4}}},
        {"off the board", {{-1, -1}, {1, 3}}, {{1, 4}, {1, 3}}},
    };
    for (const auto& c : cases) {
        // Each case starts at (1, 4), and the Ended below clears the selection for the next one.
        // In the jump case (1, 2) is two cells away and ignored; after (1, 3) joins, the same (1,
        // 2) is a neighbour in line and is taken.
        handler.onTouch(TouchPhase::Began, 1, 4);
        moves(c.moves);
        EXPECT_EQ(handler.current(), c.expected) << c.what;
        handler.onTouch(TouchPhase::Ended, -1, -1);
    }
}

TEST_F(SwipeTest, HolesAndTheOutsideAreNeverSelectedAndAStartThereWaitsForACell) {
    handler.onTouch(TouchPhase::Began, 2, 2);  // a hole
    EXPECT_TRUE(updates.empty());
    // The first usable cell, (2, 3), becomes the start. The hole at (2, 2) is refused, and (2, 1)
    // is then two cells from the head, so it is refused too.
    moves({{2, 3}, {2, 2}, {2, 1}});
    EXPECT_EQ(handler.current(), (Cells{{2, 3}}));  // the hole stops the line
    handler.onTouch(TouchPhase::Ended, 2, 1);
    handler.onTouch(TouchPhase::Began, -1, -1);
    moves({{3, 1}, {3, 2}});
    EXPECT_EQ(handler.current(), (Cells{{3, 1}, {3, 2}}));
    handler.onTouch(TouchPhase::Cancelled, 3, 2);  // changes nothing
    EXPECT_EQ(handler.current(), (Cells{{3, 1}, {3, 2}}));
}

TEST_F(SwipeTest, TheGridPassesScreenTouchesUntilTheListenerIsRemoved) {
    // Cell (1, 1) of a 400-unit grid centred at the origin: its centre is (-150, -150).
    g->setPosition(400, 700);
    // Touches reach the grid through the scene, so it has to be inserted first. With the grid at
    // (400, 700), cell (1, 1) is centred at (250, 550) and (1, 2) lies 100 units to the right.
    engine->stage().scenes().insert(g);
    engine->input().touch(TouchPhase::Began, 250, 550);
    engine->input().touch(TouchPhase::Moved, 350, 550);
    engine->input().touch(TouchPhase::Ended, 350, 550);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], (Cells{{1, 1}, {1, 2}}));
    // Removing the listener also releases the grid's hold on touches. The second tap lands on the
    // same cell, yet the number of ends stays at one.
    handler.removeListener();
    EXPECT_FALSE(g->holdsTouch());
    engine->input().touch(TouchPhase::Began, 250, 550);
    engine->input().touch(TouchPhase::Ended, 250, 550);
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
