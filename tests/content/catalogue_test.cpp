/*
 * Checks how a JSON content file becomes boards, clues and a pack, and what the reader reports on
 * the way. Most tests point crosswordDB at a file and look at puzzles() and packs(); the last
 * three hand a text straight to contentTable::parse. The catalogue keeps what it has built between
 * calls, so several tests call reset() or restart() before they read new content or a new mode.
 */
#include <gtest/gtest.h>
#include "../support/model_env.h"
#include "content/contentTable.h"
#include "model/levelStars.h"
#include "model/packInfo.h"
#include "settings/app_settings.h"

using nlohmann::json;

class CatalogueTest : public ModelTest {};

// The pack ends at the last board or at level 30, whichever comes first: 12 boards give levels 1
// to 12, while 31 boards give levels 1 to 30 although puzzles() still holds all 31.
TEST_F(CatalogueTest, OnePackCoversTheBoardsUpToThirty) {
    struct Case {
        int boards;
        int end;
    } cases[] = {{30, 30}, {12, 12}, {1, 1}, {31, 30}};
    for (auto c : cases) {
        useContent(content(c.boards));
        ASSERT_EQ(crosswordDB::puzzles().size(), size_t(c.boards));
        const auto& packs = crosswordDB::packs();
        ASSERT_EQ(packs.size(), 1u) << c.boards;
        EXPECT_EQ(packs[0].num, 1);
        EXPECT_EQ(packs[0].startLevel, 1);
        EXPECT_EQ(packs[0].endLevel, c.end) << c.boards;
        EXPECT_EQ(packs[0].numOfLevels, c.end) << c.boards;
        EXPECT_EQ(packs[0].openLimit, 0);
        // Addresses are compared, so a pack holding an equal copy of the list would fail.
        EXPECT_EQ(packs[0].puzzles.get(), &crosswordDB::puzzles());
    }
}

TEST_F(CatalogueTest, BoardsKeepContentOrderAndEveryClueIsInOneList) {
    crosswordDB::setContentPath(fixture("good.json"));
    const auto& p = crosswordDB::puzzles();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->puzzleId, "t1");
    EXPECT_EQ(p[0]->rows, 5);
    EXPECT_EQ(p[0]->cols, 6);
    auto ids = [](const std::vector<CluePtr>& l) {
        std::vector<std::string> out;
        for (auto& c : l) out.push_back(c->clueId);
        return out;
    };
    // An id is the puzzleId, the row, a sign for the direction ('-' across, '|' down) and the
    // column: "t1:1|6" runs down from row 1, column 6.
    EXPECT_EQ(ids(p[0]->acrossClues), (std::vector<std::string>{"t1:1-6", "t1:3-6", "t1:5-5"}));
    EXPECT_EQ(ids(p[0]->downClues), (std::vector<std::string>{"t1:1|6", "t1:1|4"}));
    EXPECT_EQ(ids(p[0]->allClues()), (std::vector<std::string>{"t1:1-6", "t1:3-6", "t1:5-5", "t1:1|6", "t1:1|4"}));
    // Levels count from 1, so level 2 is index 1; a level outside the range gives a null pointer.
    EXPECT_EQ(crosswordDB::puzzleAt(2), p[1]);
    EXPECT_EQ(crosswordDB::puzzleAt(0), nullptr);
    EXPECT_EQ(crosswordDB::puzzleAt(3), nullptr);
    // every member of the record reaches the clue
    const clue& pic = *p[0]->acrossClues[2];
    EXPECT_EQ(pic.question, "cars/bmw.png");
    EXPECT_EQ(pic.q2, "cars/bmw2.png");
    EXPECT_EQ(pic.title, "سيارات");
    EXPECT_EQ(pic.tSize, 44);
    EXPECT_EQ(pic.getParam(), 3.0);
    EXPECT_TRUE(p[0]->downClues[1]->isSplit());
    EXPECT_EQ(p[0]->downClues[1]->tSize, 50);
    EXPECT_EQ(p[0]->downClues[1]->getParam(), std::nullopt);
}

// The last two decoys are the ones dropped: of "بتثج" boards 1 and 2 keep "بت", boards 3 and 4
// keep all four.
TEST_F(CatalogueTest, FirstTwoBoardsOfferTwoDecoysFewer) {
    useContent(content(4));  // every clue lists four decoys
    const auto& p = crosswordDB::puzzles();
    std::vector<std::string> offered;
    for (auto& b : p) offered.push_back(b->acrossClues[0]->extra);
    EXPECT_EQ(offered, (std::vector<std::string>{"بت", "بت", "بتثج", "بتثج"}));

    crosswordDB::reset();
    crosswordDB::setContentPath(fixture("good.json"));
    EXPECT_EQ(crosswordDB::puzzles()[0]->acrossClues[0]->extra, "بتثجحخدذ");  // ten listed, eight offered
    EXPECT_EQ(crosswordDB::puzzles()[0]->downClues[0]->extra, "");            // two listed, none offered
}

TEST_F(CatalogueTest, StoredDecoysStillReplaceTheShortenedOnes) {
    useContent(content(3));
    crosswordDB::puzzles()[0]->acrossClues[0]->removeExtra({"ت"});
    restart();
    crosswordDB::setContentPath(docPath("content.json"));
    // Board 1 offered "بت" and lost one letter before the restart. What was stored is final:
    // dropping two more decoys from it would leave nothing.
    EXPECT_EQ(crosswordDB::puzzles()[0]->acrossClues[0]->extra, "ب");
}

TEST_F(CatalogueTest, PackNameFollowsTheRamadanModeAtBuildTime) {
    useContent(content(3));
    ramadanMode = true;
    EXPECT_EQ(crosswordDB::packs()[0].name, "شهر رمضــان");
    ramadanMode = false;
    EXPECT_EQ(crosswordDB::packs()[0].name, "شهر رمضــان");  // kept for the run
    restart();
    EXPECT_EQ(crosswordDB::packs()[0].name, "المجموعة الأولى");
}

TEST_F(CatalogueTest, PackNameAsksTheRamadanCalendarByDefault) {
    useContent(content(3));
    // Takes away the source behind the fixture's ramadanMode, so the calendar code answers.
    // playMode forces that answer, which keeps the test independent of today's date.
    crosswordDB::setRamadanModeSource(nullptr);
    struct Case {
        const char* playMode;
        const char* name;
    } cases[] = {{"playMode=\"normal\"", "المجموعة الأولى"}, {"playMode=\"ramadan\"", "شهر رمضــان"}};
    for (auto c : cases) {
        restart();
        // Has to come before packs() is called, because the first call after a restart fixes the
        // name.
        setConfig(c.playMode);
        EXPECT_EQ(crosswordDB::packs()[0].name, c.name) << c.playMode;
    }
}

TEST_F(CatalogueTest, PackOpensAfterTheLevelBeforeItAndItsStars) {
    useContent(content(30));
    auto list = std::make_shared<PuzzleList>(crosswordDB::puzzles());
    packInfo first(1, "x", list, 1, 30, 0);
    // Opens once level 30, the one before its first, is solved and 2 stars are earned. Levels 31
    // to 40 lie past the 30 boards of the list, which does not matter to isOpen().
    packInfo second(2, "y", list, 31, 40, 2);
    EXPECT_TRUE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    app_settings::set(app_settings::maxSolvedLevelKey, 30);
    EXPECT_FALSE(second.isOpen());  // no stars yet
    // One solved clue on each of two boards is enough to reach the limit of 2 stars.
    for (int level : {1, 2}) {
        auto& b = *crosswordDB::puzzles()[level - 1];
        b.clueSolved(*b.acrossClues[0]);
        b.updateNumOfSolvedClues();
        levelStars::update(level, b);
    }
    EXPECT_TRUE(second.isOpen());
    app_settings::set(app_settings::maxSolvedLevelKey, 29);
    EXPECT_FALSE(second.isOpen());
    // allOpen overrides the level condition, which still fails here with 29 solved.
    setConfig("allOpen=true");
    EXPECT_TRUE(second.isOpen());
}

TEST_F(CatalogueTest, MissingOrHostileContentGivesAPlayableEmptyCatalogue) {
    const std::string files[] = {
        "", "not json", "[1,2]", R"({"puzzles": 5})",
        R"({"puzzles": [7, {"puzzleId": 3, "rows": -4, "cols": 1e9, "clues": [null, {"r": "x", "a": 5}]}]})"};
    for (const auto& f : files) {
        writeDoc("content.json", f);
        crosswordDB::setContentPath(docPath("content.json"));
        // Each round writes to the same path, so the reset is what makes the catalogue read the
        // new text.
        crosswordDB::reset();
        for (auto& b : crosswordDB::puzzles()) {
            EXPECT_LE(b->rows * b->cols, crossword::kMaxSide * crossword::kMaxSide);
            b->updateNumOfSolvedClues();
        }
        EXPECT_EQ(crosswordDB::packs().size(), 1u) << f;
    }
    crosswordDB::setContentPath(docPath("no such file"));
    crosswordDB::reset();
    EXPECT_TRUE(crosswordDB::puzzles().empty());
    // With no boards there is still one pack, of zero levels, so packs()[0] can be used without a
    // check for an empty list.
    EXPECT_EQ(crosswordDB::packs()[0].numOfLevels, 0);
}

// A faulty member gets a fallback value and its clue stays, while an entry of the wrong kind, such
// as heading 3 or the clue that is a text, is dropped. Problems come in reading order: headings,
// the board's own members, then its clues.
TEST_F(CatalogueTest, ReaderSaysWhatItCouldNotRead) {
    std::vector<contentTable::Problem> problems;
    auto t = contentTable::parse(R"({"headings": ["عام", 3],
        "puzzles": [{"puzzleId": "a", "rows": 2, "cols": 99,
                     "clues": [{"r": 1, "c": 2, "d": 3, "a": "من", "q": "?", "sp": "yes", "p": "x"}, "clue"]}]})",
                                 &problems);
    std::vector<std::string> said;
    for (auto& p : problems) said.push_back(contentTable::describe(p));
    EXPECT_EQ(said, (std::vector<std::string>{
                        "content: a heading is not a text",
                        "a: \"cols\" is 99, read as 64",
                        "a a:1-2: \"d\" is 3, not 1 or 2; read as across",
                        "a a:1-2: \"sp\" is not true or false",
                        "a a:1-2: \"p\" is not a number",
                        "a clue 2: not an object; left out",
                    }));
    ASSERT_EQ(t.boards.size(), 1u);
    EXPECT_EQ(t.headings, (std::vector<std::string>{"عام"}));
    ASSERT_EQ(t.boards[0].clues.size(), 1u);
    EXPECT_EQ(t.boards[0].clues[0].d, clue::DIRECTION_ACROSS);
    EXPECT_FALSE(t.boards[0].clues[0].sp);
}

// Positions are clamped to 1 to 64 and each change is reported: 0 reads as 1 and 65 as 64, while 1
// and 64 themselves pass silently.
TEST_F(CatalogueTest, CluePositionsOutsideAnyBoardAreHeldAtTheEdge) {
    // Rows and columns past the largest board would overflow the sums of position and length.
    struct Case {
        long long at;
        int read;
        bool said;
    } cases[] = {{-2147483648LL, 1, true}, {-1, 1, true},           {0, 1, true}, {1, 1, false}, {64, 64, false},
                 {65, 64, true},           {2147483647LL, 64, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.at);
        std::vector<contentTable::Problem> problems;
        // The brace levels matter: nlohmann turns a list of key and value pairs into an object,
        // and a list around one such object into an array, so "puzzles" and "clues" are arrays of
        // one.
        json doc = {{"puzzles",
                     {{{"puzzleId", "b"},
                       {"rows", 5},
                       {"cols", 5},
                       {"clues", {{{"r", c.at}, {"c", c.at}, {"a", "من"}, {"q", "?"}}}}}}}};
        auto t = contentTable::parse(doc.dump(), &problems);
        ASSERT_EQ(t.boards.size(), 1u);
        ASSERT_EQ(t.boards[0].clues.size(), 1u);
        EXPECT_EQ(t.boards[0].clues[0].r, c.read);
        EXPECT_EQ(t.boards[0].clues[0].c, c.read);
        std::string said;
        for (auto& p : problems) said += contentTable::describe(p) + "\n";
        EXPECT_EQ(said.find("\"c\" is " + std::to_string(c.at) + ", read as " + std::to_string(c.read)) !=
                      std::string::npos,
                  c.said)
            << said;
    }
}

// Sizes from 4 to 400 inclusive are kept. Others are not clamped as positions are but become 50:
// 3.9 gives 50, not 4.
TEST_F(CatalogueTest, QuestionSizesOutsideWhatAScreenShowsReadAsTheDefault) {
    for (auto [size, read] :
         {std::pair{4.0, 4.0}, {400.0, 400.0}, {3.9, 50.0}, {400.5, 50.0}, {1e300, 50.0}, {-1.0, 50.0}, {0.0, 50.0}}) {
        std::vector<contentTable::Problem> problems;
        json doc = {{"puzzles",
                     {{{"puzzleId", "b"},
                       {"rows", 5},
                       {"cols", 5},
                       {"clues", {{{"r", 1}, {"c", 2}, {"a", "من"}, {"q", "?"}, {"tSize", size}}}}}}}};
        auto t = contentTable::parse(doc.dump(), &problems);
        ASSERT_EQ(t.boards.at(0).clues.size(), 1u);
        EXPECT_EQ(t.boards[0].clues[0].tSize, read) << size;
        EXPECT_EQ(problems.empty(), size == read) << size;
    }
}
