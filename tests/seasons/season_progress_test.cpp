// Progress kept per season: the documents of a player from before seasons (written by that build:
// tests/fixtures/progress-1448) read as season 1448's, untouched, and 1449 starts empty.
#include <filesystem>
#include "../support/game_player.h"
#include "../support/model_env.h"
#include "model/levelStars.h"
#include "scenes/puzzle/clueHintsState.h"
#include "seasons/seasonId.h"
#include "seasons/seasonStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixture = fs::path(NASMA_SOURCE_DIR) / "tests/fixtures/progress-1448";
// The names as season 1448 uses them; later seasons add their id through seasonFileName.
const char* const kSeasonStores[] = {"level_stars", "level_mapper", "puzzles_stats_file", "clues_stats_file",
                                     "clueHints_Stat"};

class SeasonProgress : public ModelTest {
protected:
    // The old documents must be in place before restart, which makes the stores read them as a new
    // run of the game would.
    void SetUp() override {
        ModelTest::SetUp();
        for (const auto& f : fs::directory_iterator(kFixture))
            fs::copy_file(f.path(), fs::path(docs) / f.path().filename());
        ramadanMode = true;
        restart();
    }
    void TearDown() override {
        // The active season is not part of the documents, so without this a test ending in 1449
        // would hand that season to the next one.
        seasons::setActiveSeasonId(seasons::kShippedSeasonId);
        ModelTest::TearDown();
    }

    // The season is set first and the restart follows, so that what is read afterwards comes from
    // that season's files and not from memory.
    void play(const std::string& season) {
        seasons::setActiveSeasonId(season);
        restart();
    }

    // Gives null for an id the board doesn't have; the first test asserts on that before it uses
    // the clue.
    CluePtr clueOf(int board, const std::string& id) {
        for (const auto& c : crosswordDB::puzzleAt(board)->allClues())
            if (c->clueId == id) return c;
        return nullptr;
    }
    // One digit for each cell, so statuses 0, 1, 1 become "011", the form in which the fixture
    // stores a board's "content". It holds for single-digit values.
    std::string fill(int board) {
        std::string s;
        for (int v : crosswordDB::puzzleAt(board)->status) s += char('0' + v);
        return s;
    }
    int solvedWords(int board) {
        auto b = crosswordDB::puzzleAt(board);
        int n = 0;
        for (const auto& c : b->allClues()) n += b->isClueSolved(*c);
        return n;
    }
    // The fill state the fixture holds for a board.
    static std::string fixtureFill(const std::string& boardId) {
        auto j = nlohmann::json::parse(*eng::readFile((kFixture / "puzzles_stats_file").string()));
        return j[boardId]["content"];
    }
};

TEST_F(SeasonProgress, ProgressFromBeforeSeasonsIsSeason1448sAndSurvivesWhole) {
    ASSERT_EQ(seasons::activeSeasonId(), "1448");
    // Every star, every filled cell of the solved words, the revealed letters, the removed decoys
    // and the paid camera hint.
    EXPECT_EQ(levelStars::get(1), 2);
    EXPECT_EQ(levelMapper::levelsMap(), (std::vector<int>{1, 2}));
    EXPECT_EQ(fill(1), fixtureFill("c_1"));
    EXPECT_EQ(fill(2), fixtureFill("c_2"));
    // One word stays open, so this board also covers progress that is only partly complete.
    EXPECT_EQ(solvedWords(1), 19);  // of its 20
    auto revealed = clueOf(2, "c_2:7-5");
    ASSERT_TRUE(revealed);
    EXPECT_EQ(crosswordDB::puzzleAt(2)->getExposedLetters(*revealed).size(), 2u);
    ASSERT_TRUE(clueOf(2, "c_2:1|3"));
    EXPECT_EQ(clueOf(2, "c_2:1|3")->extra, "تبع");
    EXPECT_EQ(clueHintsState::get("c_2:2|9"), 28);
}

TEST_F(SeasonProgress, NextSeasonStartsEmptyAndItsPlayLeavesTheFirstSeasonsFilesAlone) {
    play("1449");
    EXPECT_EQ(levelStars::get(1), 0);
    EXPECT_EQ(levelStars::total(), 0);
    // A season without play may have no level listed yet or just the first one; both count as
    // empty.
    EXPECT_TRUE(levelMapper::levelsMap().empty() || levelMapper::levelsMap() == std::vector<int>{1});
    // Solving a word puts a 1 into the fill, as the last check of this test relies on, so no 1
    // means no word filled in.
    EXPECT_EQ(fill(1).find('1'), std::string::npos);
    EXPECT_EQ(clueHintsState::get("c_2:2|9"), 0);
    // The decoys of a clue no one has touched: none removed.
    EXPECT_NE(clueOf(2, "c_2:1|3")->extra, "تبع");
    // Sizes are in bytes: the three Arabic letters take 6 in UTF-8, and an untouched clue must
    // carry more than those.
    EXPECT_GT(clueOf(2, "c_2:1|3")->extra.size(), std::string("تبع").size());
    EXPECT_EQ(solvedWords(1), 0);

    // Playing 1449 writes its own files only.
    auto board = crosswordDB::puzzleAt(1);
    // One solved word, one hint value and one removed decoy each give a store of 1449 something to
    // save.
    board->clueSolved(*board->allClues().front());
    clueHintsState::set("c_2:2|9", 5);
    clueOf(2, "c_2:1|3")->removeExtra({"و"});
    for (const char* name : kSeasonStores) {
        // Compared byte for byte with the fixture, so even a rewrite with the same meaning but
        // another layout would fail.
        EXPECT_EQ(eng::readFile(docPath(name)), eng::readFile((kFixture / name).string())) << name;
        // A single solved word doesn't finish a board, so files of stars and levels are not
        // required for 1449.
        if (std::string(name) != "level_stars" && std::string(name) != "level_mapper")
            EXPECT_TRUE(fs::exists(docPath(seasons::seasonFileName(name, "1449")))) << name;
    }

    // Going back and forth shows that each season is read again from its own files, and that
    // neither switch loses the other's play.
    play("1448");
    EXPECT_EQ(levelStars::get(1), 2);
    EXPECT_EQ(fill(1), fixtureFill("c_1"));
    EXPECT_EQ(clueHintsState::get("c_2:2|9"), 28);
    EXPECT_EQ(clueOf(2, "c_2:1|3")->extra, "تبع");
    play("1449");
    EXPECT_EQ(clueHintsState::get("c_2:2|9"), 5);
    EXPECT_NE(fill(1).find('1'), std::string::npos);
}

TEST(SeasonFileName, TheFirstSeasonKeepsTheOldNamesAndLaterOnesAddTheirId) {
    EXPECT_EQ(seasons::seasonFileName("level_stars", "1448"), "level_stars");
    // The id follows a dot at the end. 1448 goes without it, since files from before seasons would
    // otherwise not be found.
    EXPECT_EQ(seasons::seasonFileName("level_stars", "1449"), "level_stars.1449");
    EXPECT_EQ(seasons::seasonFileName("clueHints_Stat", "1500"), "clueHints_Stat.1500");
}

}  // namespace

namespace {

TEST(SeasonProgressBinary, TheUpgradedGameShowsTheStarsOfBeforeSeasons) {
    testsupport::Player p;
    // Copied before the game starts, into the player's own documents folder.
    for (const auto& f : fs::directory_iterator(kFixture)) fs::copy_file(f.path(), p.docs() / f.path().filename());
    // The fixed seed and clock make the run repeatable; the clock stands a few days after the
    // given start of Ramadan. The script waits for the menu, taps play and waits again before the
    // state is read.
    auto d = p.play("--seed 7 --device-time \"2025-03-05 12:00:00\" --set \"ramadanStart=1 March 2025 00:00:01\"",
                    "wait 1500\ntapName mainMenu.play\nwait 2500\n");
    ASSERT_TRUE(d.count("end"));
    auto tiles = d["end"]["days"]["tiles"];
    ASSERT_GE(tiles.size(), 2u);
    // Tiles count from 0 and boards from 1, so the first tile carries the 2 stars of board 1.
    EXPECT_EQ(tiles[0]["stars"], 2);
    EXPECT_EQ(tiles[1]["stars"], 0);
    EXPECT_EQ(eng::readFile((p.docs() / "level_stars").string()), eng::readFile((kFixture / "level_stars").string()));
}

}  // namespace
