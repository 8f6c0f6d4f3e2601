// One clue from the board of the first day to the board again, through the real board scene
// and the shipped season.
#include "engine/core/source_dir.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"
#include "model/levelStars.h"
#include "platform/colors.h"
#include "puzzle_env.h"
#include "scenes/board/scene_board.h"
#include "scenes/puzzle/letterTile.h"

using namespace puzzletest;

namespace {

class RoadTest : public PuzzleFlow {
protected:
    void SetUp() override {
        PuzzleFlow::SetUp();
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        crosswordDB::setContentPath("");  // the shipped season
        crosswordDB::reset();
        engine_->scenes().registerScene(scene_board::kName, scene_board::make);
    }
    nlohmann::json tile(int row, int col) {
        const nlohmann::json tiles = dump()["board"]["tiles"];
        for (auto& t : tiles)
            if (t["row"] == row && t["col"] == col) return t;
        return nullptr;
    }
};

}  // namespace

TEST_F(RoadTest, TheDownClueOfTheFirstDayIsAnsweredAndFillsTheBoard) {
    auto board = crosswordDB::puzzleAt(levelMapper::getLevel(1));
    ASSERT_TRUE(board);
    CluePtr down = board->getClue(crossword::Orientation::down, {1, 10});
    ASSERT_TRUE(down);
    ASSERT_EQ(run("goto scene_board levelNum=1"), "");
    wait(1500);
    const int solvedBefore = board->getNumOfSolvedClues();

    // A swipe from the top of the word to its bottom opens its clue.
    const int last = down->answerLen();
    auto from = tile(1, 10), to = tile(last, 10);
    ASSERT_FALSE(from.is_null());
    ASSERT_EQ(run("swipe " + std::to_string(from["x"].get<float>()) + " " + std::to_string(from["y"].get<float>()) +
                  " " + std::to_string(to["x"].get<float>()) + " " + std::to_string(to["y"].get<float>()) + " 12"),
              "");
    wait(1500);
    ASSERT_EQ(scene(), "scene_puzzle");
    EXPECT_EQ(puzzle()["clueId"], down->clueId);
    EXPECT_FALSE(navigation::backNavigation().backDisabled);

    // The keys that spell the answer, and the gold flash.
    std::vector<std::string> letters = down->letters();
    spell(std::vector<std::string>(letters.begin(), letters.end() - 1));
    clearPlayed();
    ASSERT_TRUE(tapKey(letters.back()));
    wait(500);
    EXPECT_EQ(timesPlayed("correctAnswer2.mp3"), 1);
    wait(300);
    auto& holder = *puzzleScene()->getKeyboard()->getHolder();
    EXPECT_EQ(holder.getTile(1)->getLetter()->flash()->tint, colors::toRGB(letterTile::kCorrectColour));
    EXPECT_TRUE(navigation::backNavigation().backDisabled);

    // Back on the board: the word's cells show their letters, and the solved clues are recounted.
    wait(2000);
    ASSERT_EQ(scene(), "scene_board");
    EXPECT_FALSE(navigation::backNavigation().backDisabled);
    for (int row = 1; row <= last; ++row) EXPECT_EQ(tile(row, 10)["letter"], letters[size_t(row - 1)]) << row;
    EXPECT_EQ(board->getNumOfSolvedClues(), solvedBefore + 1);
    EXPECT_EQ(levelStars::get(1), std::max(0, 3 - (board->getNumOfClues() - board->getNumOfSolvedClues())));
    auto stats = docJson("puzzles_stats_file")[board->puzzleId];
    ASSERT_TRUE(stats.is_object());
    const std::string digits = stats["content"];
    ASSERT_EQ(int(digits.size()), board->rows * board->cols);
    for (int row = 1; row <= last; ++row) EXPECT_EQ(digits[size_t((row - 1) * board->cols + 9)], '1') << row;
}
