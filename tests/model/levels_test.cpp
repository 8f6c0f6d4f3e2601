/*
 * Checks the stars earned on levels and the map from levels to boards, both kept in documents.
 * Stars are worked out from a board's solved clues, stored per level and never lowered, and their
 * total covers the levels of the current content. The map settles a level's board at the first
 * request and repeats that answer afterwards. Calls to restart() between steps make sure that an
 * answer comes from the stored document and not only from memory.
 */
#include <gtest/gtest.h>
#include "../support/model_env.h"
#include "model/levelMapper.h"
#include "model/levelStars.h"
#include "storage/base64.h"

using nlohmann::json;

class LevelsTest : public ModelTest {
protected:
    // A board of n one-letter clues on cells of their own.
    static CrosswordPtr singles(int n) {
        // The id depends on n alone, so boards of the same size share one progress record; tests
        // that need an empty start reset it.
        std::vector<clue::Record> clues;
        for (int k = 1; k <= n; ++k) clues.push_back(rec(1, k, 1, "ب"));
        return board("s" + std::to_string(n), 1, n, clues);
    }
    // Fills the first clues in order, so count may not exceed the board's clues. The count of
    // solved clues is brought up to date at the end because the stars need it.
    static void solve(crossword& b, int count) {
        for (int k = 0; k < count; ++k) b.clueSolved(*b.allClues()[k]);
        b.updateNumOfSolvedClues();
    }
};

// Stars are 3 minus the unsolved clues, never below 0: on 20 clues, 17 solved give 0 and 18 give
// 1.
TEST_F(LevelsTest, StarsComeWithTheLastThreeClues) {
    struct Case {
        int solved, stars;
    } cases[] = {{0, 0}, {16, 0}, {17, 0}, {18, 1}, {19, 2}, {20, 3}};
    int level = 0;
    for (auto c : cases) {
        // Each case has its own level, since stars kept from an earlier one could hide a lower
        // result.
        ++level;
        auto b = singles(20);
        b->resetStatus();
        b->loadStatus();
        solve(*b, c.solved);
        EXPECT_EQ(levelStars::update(level, *b), c.stars) << c.solved;
        EXPECT_EQ(levelStars::get(level), c.stars) << c.solved;
    }
    // small boards: a board of two clues has a star before any clue is solved
    auto two = singles(2);
    // With both clues unsolved the rule gives 3 - 2 = 1.
    EXPECT_EQ(levelStars::update(30, *two), 1);
}

TEST_F(LevelsTest, StarsNeverGoDownAndAreStoredOnlyWhenTheyRise) {
    auto b = singles(20);
    solve(*b, 19);
    EXPECT_EQ(levelStars::update(5, *b), 2);
    std::string stored = readDoc("level_stars").value_or("");
    // Level n is entry n - 1 of the array, and levels without stars before it are null.
    EXPECT_EQ(base64::decodeEncrypt(stored).value_or(""), R"([null,null,null,null,2])");
    b->resetStatus();
    b->loadStatus();
    // 10 of 20 would give 0 stars, but the stored 2 remains.
    solve(*b, 10);
    EXPECT_EQ(levelStars::update(5, *b), 2);
    EXPECT_EQ(readDoc("level_stars").value_or(""), stored);
    restart();
    EXPECT_EQ(levelStars::get(5), 2);
    EXPECT_EQ(levelStars::get(6), 0);
}

TEST_F(LevelsTest, TotalCountsTheLevelsOfTheContent) {
    useContent(content(30));
    EXPECT_EQ(levelStars::total(), 0);
    for (int level = 1; level <= 30; ++level) {
        auto& b = *crosswordDB::puzzles()[level - 1];
        // One solved clue is enough for three stars here, hence 30 * 3 = 90.
        solve(b, 1);
        levelStars::update(level, b);
    }
    EXPECT_EQ(levelStars::total(), 90);
    levelStars::update(31, *singles(1));  // no board of the content has level 31
    EXPECT_EQ(levelStars::total(), 90);
}

TEST_F(LevelsTest, DamagedStarsReadAsNone) {
    writeDoc("level_stars", "garbage");
    restart();
    for (int level = 1; level <= 4; ++level) EXPECT_EQ(levelStars::get(level), 0);
    // An object keyed by level is read as well as an array, and each entry is judged alone: text
    // and negative numbers count as 0.
    writeDoc("level_stars", base64::encodeEncrypt(R"({"1": "x", "2": 7, "3": -1, "4": 2})"));
    restart();
    EXPECT_EQ(levelStars::get(1), 0);
    EXPECT_EQ(levelStars::get(2), 3);  // at most three
    EXPECT_EQ(levelStars::get(3), 0);
    EXPECT_EQ(levelStars::get(4), 2);
}

TEST_F(LevelsTest, EarlyLevelsShowTheirOwnBoardAndAreRemembered) {
    useContent(content(30));
    EXPECT_EQ(levelMapper::getLevel(7), 7);
    EXPECT_EQ(docJson("level_mapper"), json::parse(R"({"map": [null,null,null,null,null,null,7]})"));
    EXPECT_EQ(levelMapper::getLevel(2), 2);
    // Levels not asked for yet are null in the document and 0 here.
    EXPECT_EQ(levelMapper::levelsMap(), (std::vector<int>{0, 2, 0, 0, 0, 0, 7}));
    // a stored entry is kept whatever it says
    writeDoc("level_mapper", R"({"map": [5, "x", 3]})");
    restart();
    EXPECT_EQ(levelMapper::getLevel(1), 5);
    // The text entry is no board number, so level 2 gets its own board and the document is
    // corrected, while the 5 of level 1 stays.
    EXPECT_EQ(levelMapper::getLevel(2), 2);
    EXPECT_EQ(levelMapper::getLevel(3), 3);
    EXPECT_EQ(docJson("level_mapper"), json::parse(R"({"map": [5, 2, 3]})"));
}

TEST_F(LevelsTest, DebugSwitchShowsTheLevelsBoardAndStoresNothing) {
    useContent(content(30));
    setConfig("debugKey=true");
    EXPECT_EQ(levelMapper::getLevel(7), 7);
    // The level comes back unchanged even beyond the 30 boards.
    EXPECT_EQ(levelMapper::getLevel(55), 55);
    EXPECT_FALSE(readDoc("level_mapper"));
}

TEST_F(LevelsTest, LaterLevelsTakeUnusedBoardsKeepingTheSpareOnesForLast) {
    std::vector<std::string> ids;
    for (int k = 1; k <= 40; ++k) ids.push_back("r" + std::to_string(k));
    ids.insert(ids.end(), {"w_1", "x1", "w_2", "x2"});  // boards 41 to 44
    useContent(content(44, ids));
    json map = json::array();
    for (int k = 1; k <= 40; ++k) map.push_back(k);
    // The first 40 boards count as used, which leaves only the last four to choose from.
    writeDoc("level_mapper", json{{"map", map}}.dump());
    restart();
    std::vector<size_t> asked;
    // The source receives the number of candidates and returns an index from 0; recording the
    // numbers shows how many boards each choice had.
    levelMapper::setRandomSource([&](size_t n) {
        asked.push_back(n);
        return n - 1;  // the last candidate
    });
    EXPECT_EQ(levelMapper::getLevel(41), 44);  // x1 or x2, never a spare one
    EXPECT_EQ(levelMapper::getLevel(42), 42);  // only x1 is left of the plain ones
    EXPECT_EQ(levelMapper::getLevel(43), 43);  // then the spare ones
    EXPECT_EQ(levelMapper::getLevel(44), 41);
    EXPECT_EQ(asked, (std::vector<size_t>{2, 1, 2, 1}));
    // 0 means that no board is left. It is not stored, so the map keeps 44 entries.
    EXPECT_EQ(levelMapper::getLevel(45), 0);   // nothing left
    EXPECT_EQ(levelMapper::getLevel(41), 44);  // entries never change
    restart();
    EXPECT_EQ(levelMapper::getLevel(43), 43);
    EXPECT_EQ(docJson("level_mapper")["map"].size(), 44u);
}

TEST_F(LevelsTest, UnreadableMapIsRebuiltOnDemand) {
    useContent(content(30));
    // The four texts are broken JSON, a map of the wrong type twice, and an array where an object
    // is expected.
    for (std::string file : {"{{{", R"({"map": 5})", R"({"map": {"a": 1}})", R"([1, 2])"}) {
        writeDoc("level_mapper", file);
        restart();
        EXPECT_EQ(levelMapper::getLevel(12), 12) << file;
    }
}
