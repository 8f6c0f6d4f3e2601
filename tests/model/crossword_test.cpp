/*
 * Builds small boards from clue records and checks how filled cells, clues and the saved progress
 * depend on each other. Across words run from right to left, so their first letter has the highest
 * column, and crossing words share a cell and its state. Filling cells does not change the count
 * of solved clues; updateNumOfSolvedClues has to be called before the count is read. Progress goes
 * through saveStatus into a document under the board's id and is read back when a board with that
 * id is made after a restart.
 */
#include <gtest/gtest.h>
#include "../support/model_env.h"

using nlohmann::json;
using O = crossword::Orientation;

namespace {

// A 5 x 6 board:
//   row 1: قمر across from column 6; قلم down from (1,6); رمضان down from (1,4)
//   row 3: مرض across from column 6;  row 5: بنت across from column 5
const std::vector<clue::Record> kBoard = {
    ModelTest::rec(1, 6, 1, "قمر"),   ModelTest::rec(1, 6, 2, "قلم"), ModelTest::rec(3, 6, 1, "مرض"),
    ModelTest::rec(1, 4, 2, "رمضان"), ModelTest::rec(5, 5, 1, "بنت"),
};

}  // namespace

// Makes the shared board and finds its clues by orientation and first cell.
class CrosswordTest : public ModelTest {
protected:
    // The id t1 is the prefix of the clue ids expected below: t1:1-6 is an across clue, t1:1|6 a
    // down clue from the same cell.
    CrosswordPtr make() { return board("t1", 5, 6, kBoard); }
    // The cell must be the first of a clue, since the tests dereference the result at once; the
    // same holds for down.
    CluePtr across(crossword& b, Cell c) { return b.getClue(O::across, c); }
    CluePtr down(crossword& b, Cell c) { return b.getClue(O::down, c); }
};

TEST_F(CrosswordTest, FreshBoardIsEmpty) {
    auto b = make();
    // An unfilled letter cell and a hole both give nullopt, so all 30 cells look the same here.
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(b->getCellValue(indexToCell(i, 5, 6)), std::nullopt) << i;
    EXPECT_EQ(b->getNumOfSolvedClues(), 0);
    b->updateNumOfSolvedClues();
    EXPECT_EQ(b->getNumOfSolvedClues(), 0);
    EXPECT_EQ(b->getNumOfClues(), 5);
    EXPECT_FALSE(b->isSolved());
}

TEST_F(CrosswordTest, CellsKnowTheirLettersAndHoles) {
    auto b = make();
    struct Case {
        Cell cell;
        bool available;
        std::string letter;
    } cases[] = {
        {{1, 6}, true, "ق"}, {{1, 5}, true, "م"}, {{1, 4}, true, "ر"}, {{2, 6}, true, "ل"}, {{3, 5}, true, "ر"},
        {{3, 4}, true, "ض"}, {{5, 4}, true, "ن"}, {{5, 3}, true, "ت"}, {{2, 5}, false, ""}, {{1, 1}, false, ""},
        {{0, 6}, false, ""}, {{1, 7}, false, ""}, {{6, 4}, false, ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(b->isAvailable(c.cell), c.available) << c.cell.row << "," << c.cell.col;
        // A cell off the board has no number of its own: counted row by row, (1,7) would come to
        // 7, which belongs to (2,1).
        if (b->onBoard(c.cell)) {
            EXPECT_EQ(b->getLetter(b->indexOf(c.cell)), c.letter);
        }
    }
    // Cells are numbered 1 to 30, so 0 and 31 are the nearest numbers outside and give an empty
    // letter.
    EXPECT_EQ(b->getLetter(0), "");
    EXPECT_EQ(b->getLetter(31), "");
}

TEST_F(CrosswordTest, ACrossingClueCountsAsSolvedOnceItsLastCellIsFilled) {
    auto b = make();
    b->clueSolved(*across(*b, {1, 6}));          // fills (1,6) of قلم
    b->revealLetter(*down(*b, {1, 6}), 2, "ل");  // (2,6)
    b->updateNumOfSolvedClues();
    EXPECT_EQ(b->getNumOfSolvedClues(), 1);
    b->clueSolved(*across(*b, {3, 6}));      // fills (3,6), the last of قلم
    EXPECT_EQ(b->getNumOfSolvedClues(), 1);  // counted only when asked
    b->updateNumOfSolvedClues();
    // The three are قمر, مرض and the down word قلم, which was never marked solved itself: its
    // cells were filled by two crossing words and one revealed letter.
    EXPECT_EQ(b->getNumOfSolvedClues(), 3);
    EXPECT_TRUE(b->isClueSolved(*down(*b, {1, 6})));
    // Only (1,4) and (3,4) of رمضان are filled so far, through its crossings; three cells are
    // still empty.
    EXPECT_FALSE(b->isClueSolved(*down(*b, {1, 4})));
    b->clueSolved(*across(*b, {5, 5}));
    b->clueSolved(*down(*b, {1, 4}));
    b->updateNumOfSolvedClues();
    EXPECT_TRUE(b->isSolved());
    EXPECT_EQ(b->getCellValue({3, 4}), "ض");
}

// A swipe may begin at any cell of a word and run either way; it need not cover the word. The word
// is found by going back from the swipe to the head of its run of cells.
TEST_F(CrosswordTest, SwipesLeadToTheWordTheyLieIn) {
    auto b = make();
    struct Case {
        Cells swipe;
        O orientation;
        std::string clueId;  // empty: none
    } cases[] = {
        {{{1, 4}, {1, 5}, {1, 6}}, O::across, "t1:1-6"},  // left end to right end
        {{{1, 6}, {1, 5}, {1, 4}}, O::across, "t1:1-6"},  // right end to left end
        {{{1, 5}, {1, 4}}, O::across, "t1:1-6"},          // from the middle
        {{{3, 4}, {4, 4}}, O::down, "t1:1|4"},            // down from the middle
        {{{5, 4}, {4, 4}, {3, 4}}, O::down, "t1:1|4"},    // bottom up
        {{{2, 6}, {3, 6}}, O::down, "t1:1|6"},
        {{{3, 5}, {3, 4}}, O::across, "t1:3-6"},
        {{{5, 4}, {5, 3}}, O::across, "t1:5-5"},
        {{{2, 6}, {2, 5}}, O::across, ""},  // a run of a down word only
        {{{2, 5}, {3, 5}}, O::down, ""},    // starts on a hole
        {{{1, 5}}, O::none, ""},            // a single cell
        {{}, O::none, ""},
    };
    for (const auto& c : cases) {
        // The orientation comes from the direction of the swipe alone, so a swipe over a hole has
        // one although no clue is found for it.
        EXPECT_EQ(b->orientation(c.swipe), c.orientation) << c.clueId;
        CluePtr cl = b->clueOfSwipe(c.swipe);
        EXPECT_EQ(cl ? cl->clueId : "", c.clueId) << orientationName(c.orientation) << " " << c.swipe.size();
    }
    // The head is sought beyond the swiped cells: upwards from row 4 to row 1 for down, to higher
    // columns for across, where (5,5) is the last cell before a hole.
    EXPECT_EQ(b->cellsHead(O::down, {{5, 4}, {4, 4}}), (Cell{1, 4}));
    EXPECT_EQ(b->cellsHead(O::across, {{5, 3}, {5, 4}}), (Cell{5, 5}));
}

TEST_F(CrosswordTest, RevealedLetterFillsExactlyItsCell) {
    auto b = make();
    auto ramadan = down(*b, {1, 4});
    // Positions in a word count from 1, so the third letter of رمضان lies at (3,4).
    b->revealLetter(*ramadan, 3, "ض");
    EXPECT_EQ(b->getExposedLetters(*ramadan), (std::vector<crossword::ExposedLetter>{{3, "ض"}}));
    int filled = 0;
    // Status holds 1 for a filled cell and 0 otherwise, so the sum is the number of filled cells.
    for (int s : b->status) filled += s;
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(b->getCellValue({3, 4}), "ض");
    // the crossing across word sees it too, at its own position
    EXPECT_EQ(b->getExposedLetters(*across(*b, {3, 6})), (std::vector<crossword::ExposedLetter>{{3, "ض"}}));
    // Positions 0 and 6 lie just outside the five letters and must change nothing.
    b->revealLetter(*ramadan, 0, "ر");
    b->revealLetter(*ramadan, 6, "ر");
    filled = 0;
    for (int s : b->status) filled += s;
    EXPECT_EQ(filled, 1);
}

TEST_F(CrosswordTest, StatusIsOneDigitPerCellInIndexOrder) {
    // 11 rows of 10: the first board's size
    auto b = board("r2_1", 11, 10, {rec(2, 10, 1, "نور"), rec(9, 1, 2, "سهم")});
    b->clueSolved(*b->acrossClues[0]);  // (2,10) (2,9) (2,8): cells 20, 19, 18
    b->clueSolved(*b->downClues[0]);    // (9,1) (10,1) (11,1): cells 81, 91, 101
    b->updateNumOfSolvedClues();
    b->saveStatus();
    json stored = docJson("puzzles_stats_file")["r2_1"];
    std::string content = stored["content"];
    // The loop below indexes the text up to 109, so a wrong length has to stop the test here.
    ASSERT_EQ(content.size(), 110u);
    for (size_t k = 1; k <= 110; ++k) {
        // Row r and column c give (r - 1) * 10 + c, so (2,10) is 20 and (9,1) is 81.
        bool filled = k == 18 || k == 19 || k == 20 || k == 81 || k == 91 || k == 101;
        EXPECT_EQ(content[k - 1], filled ? '1' : '0') << k;
    }
    EXPECT_EQ(stored["solved"], 2);

    restart();
    auto again = board("r2_1", 11, 10, {rec(2, 10, 1, "نور"), rec(9, 1, 2, "سهم")});
    EXPECT_EQ(again->status, b->status);
    EXPECT_EQ(again->getNumOfSolvedClues(), 2);
    // Resetting removes the stored record as well, otherwise the old cells would come back after
    // the restart.
    again->resetStatus();
    EXPECT_FALSE(docJson("puzzles_stats_file").contains("r2_1"));
    restart();
    EXPECT_EQ(board("r2_1", 11, 10, {rec(2, 10, 1, "نور")})->getCellValue({2, 10}), std::nullopt);
}

// The two fields are read independently: an unusable content still leaves the solved count of 2.
// That count is taken from the record without recounting, as the board has only one clue. In the
// last record the x leaves cell 3 empty, characters after the sixth are ignored and -3 becomes 0.
TEST_F(CrosswordTest, DamagedRecordsGiveWhatCanBeRead) {
    struct Case {
        json record;
        std::vector<int> filled;  // cell indexes
        int solved;
    } cases[] = {
        {json(5), {}, 0},
        {json::array({1, 2}), {}, 0},
        {{{"content", 101}, {"solved", 2}}, {}, 2},
        {{{"content", "1"}, {"solved", "x"}}, {1}, 0},
        {{{"content", "01x1" + std::string(40, '1')}, {"solved", -3}}, {2, 4, 5, 6}, 0},  // a 1 x 6 board
    };
    for (const auto& c : cases) {
        writeDoc("puzzles_stats_file", json{{"p", c.record}}.dump());
        restart();
        auto b = board("p", 1, 6, {rec(1, 6, 1, "رمضان")});
        std::vector<int> filled;
        for (int k = 1; k <= 6; ++k)
            if (b->status[k - 1]) filled.push_back(k);
        EXPECT_EQ(filled, c.filled) << c.record.dump();
        EXPECT_EQ(b->getNumOfSolvedClues(), c.solved) << c.record.dump();
    }
}

TEST_F(CrosswordTest, CluesOffTheBoardAreNeverSolvedAndNeverCrash) {
    // رمضان has room for two of its five letters, at (1,2) and (1,1); the down word has none on
    // the board.
    auto b = board("x", 2, 2, {rec(1, 2, 1, "رمضان"), rec(0, 0, 2, "من")});
    EXPECT_TRUE(b->isAvailable({1, 1}));
    b->clueSolved(*b->acrossClues[0]);
    b->clueSolved(*b->downClues[0]);
    b->updateNumOfSolvedClues();
    // Every cell on the board is filled, but a clue with letters outside can't be complete.
    EXPECT_EQ(b->getNumOfSolvedClues(), 0);
    EXPECT_EQ(b->getCellValue({1, 1}), "م");
}
