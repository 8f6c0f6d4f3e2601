/*
 * Checks how a clue turns a content record into board cells, an id, question kinds and a string of
 * decoys. The tests build clue objects from records made by rec() and compare them with expected
 * values, mostly in tables. What removeExtra() leaves is written to the document clues_stats_file
 * under the clue's id, and a clue built later takes its decoys from there in preference to its
 * record. The tests of that path therefore write the document first, then call restart(), then
 * build a new clue.
 */
#include <gtest/gtest.h>
#include "../support/model_env.h"

using nlohmann::json;

class ClueTest : public ModelTest {};

// Across counts the column down and down counts the row up: five letters from column 10 take
// columns 10 to 6. A space takes no cell, so "يد فم" covers four.
TEST_F(ClueTest, AnswersRunRightToLeftAcrossAndTopToBottomDown) {
    struct Case {
        int r, c, d;
        std::string answer;
        Cells cells;
    } cases[] = {
        {3, 10, clue::DIRECTION_ACROSS, "سلامة", {{3, 10}, {3, 9}, {3, 8}, {3, 7}, {3, 6}}},
        {6, 3, clue::DIRECTION_DOWN, "القدسي", {{6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}}},
        {1, 4, clue::DIRECTION_ACROSS, "يد فم", {{1, 4}, {1, 3}, {1, 2}, {1, 1}}},
        {2, 2, 7, "بر", {{2, 2}, {2, 1}}},  // anything but down is across
    };
    for (const auto& c : cases) {
        clue cl("b7", rec(c.r, c.c, c.d, c.answer));
        EXPECT_EQ(cl.getPositions(), c.cells) << c.answer;
        EXPECT_EQ(cl.getPlacement(), (Cell{c.r, c.c}));
        EXPECT_EQ(cl.answerLen(), int(c.cells.size())) << c.answer;
    }
}

TEST_F(ClueTest, SeveralWordAnswerCountsAndJoinsItsLettersOnly) {
    clue cl("b1", rec(1, 4, 1, "يد فم"));
    EXPECT_EQ(cl.answerLen(), 4);
    EXPECT_EQ(cl.getAnswer(true), "يدفم");
    EXPECT_EQ(cl.getAnswer(false), "يد فم");
    EXPECT_EQ(cl.letters(), (std::vector<std::string>{"ي", "د", "ف", "م"}));
    // Two spaces, a tab and a trailing space all drop out, not just a single space between words.
    EXPECT_EQ(clue("b1", rec(1, 9, 1, "عيد  \tسعيد ")).getAnswer(true), "عيدسعيد");
}

// The separator is "-" for across and "|" for down, so two clues that start in the same cell keep
// separate ids and separate stored decoys.
TEST_F(ClueTest, IdsTellAcrossFromDown) {
    EXPECT_EQ(clue("b7", rec(1, 8, 1, "من")).clueId, "b7:1-8");
    EXPECT_EQ(clue("b7", rec(1, 8, 2, "من")).clueId, "b7:1|8");
    EXPECT_EQ(clue("r2_1", rec(11, 10, 2, "من")).clueId, "r2_1:11|10");
}

TEST_F(ClueTest, QuestionKindsComeFromThePicturePath) {
    struct Case {
        std::string q, q2;
        bool sp;
        std::vector<std::string> kinds;
    } cases[] = {
        {"cars/bmw.png", "cars/bmw2.png", false, {"image", "doubled"}},
        {"cam/camel.jpg", "", false, {"image", "cam"}},
        {"flg/eg.png", "", false, {"image", "flag"}},
        {"map/eg.png", "", false, {"image", "map"}},
        {"thel/man.png", "", false, {"image", "thel"}},
        {"equ/a.png", "equ/b.png", false, {"image", "equ", "doubled"}},
        {"clz/eye.jpg", "", false, {"image", "zoom"}},
        {"ما عاصمة مصر؟", "", false, {}},
        {"جملة$جملة$جملة", "", true, {"split"}},
    };
    for (const auto& c : cases) {
        clue::Record r = rec(1, 2, 1, "من");
        r.q = c.q;
        r.q2 = c.q2;
        r.sp = c.sp;
        clue cl("b", r);
        // Kinds are gathered in a fixed order that the expected lists must follow; comparing whole
        // lists also catches a kind that should not be set.
        std::vector<std::string> kinds;
        if (cl.isImage()) kinds.push_back("image");
        if (cl.isCam()) kinds.push_back("cam");
        if (cl.isFlag()) kinds.push_back("flag");
        if (cl.isMap()) kinds.push_back("map");
        if (cl.isThel()) kinds.push_back("thel");
        if (cl.isEqu()) kinds.push_back("equ");
        if (cl.isZoom()) kinds.push_back("zoom");
        if (cl.isDoubled()) kinds.push_back("doubled");
        if (cl.isSplit()) kinds.push_back("split");
        EXPECT_EQ(kinds, c.kinds) << c.q;
    }
}

// Removing a letter that is no longer there does nothing: in the last case the second "ت" finds
// none left.
TEST_F(ClueTest, RemoveExtraTakesOneOccurrencePerLetterAndStoresTheRest) {
    struct Case {
        std::string decoys;
        std::vector<std::string> remove;
        std::string left;
    } cases[] = {
        {"سبس", {"س", "س"}, "ب"},
        {"سبس", {"ك"}, "سبس"},  // absent: unchanged, still stored
        {"أاإ", {"ا"}, "أإ"},   // no folding
        {"بتث", {"ث", "ب", "ت", "ت"}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new column for each case gives a new id, so no case starts from decoys stored by the
        // one before.
        clue cl("b", rec(1, ++n, 1, "م", c.decoys));
        cl.removeExtra(c.remove);
        EXPECT_EQ(cl.extra, c.left) << c.decoys;
        EXPECT_EQ(docJson("clues_stats_file")[cl.clueId], c.left) << c.decoys;
    }
}

TEST_F(ClueTest, StoredDecoysReplaceTheContentsAfterARestart) {
    {
        clue cl("b3", rec(2, 5, 2, "نور", "بتثج"));
        EXPECT_EQ(cl.extra, "بتثج");
        cl.removeExtra({"ت", "ج"});
    }
    restart();
    // The record still offers all four decoys, so "بث" can only come from the store.
    EXPECT_EQ(clue("b3", rec(2, 5, 2, "نور", "بتثج")).extra, "بث");
    EXPECT_EQ(clue("b3", rec(2, 5, 1, "نور", "بتثج")).extra, "بتثج");  // another clue of the cell
}

TEST_F(ClueTest, DamagedStoreKeepsTheContentsDecoys) {
    // The damage covers a number under this clue's own id, text that is not JSON, an array in
    // place of an object, and an empty file.
    for (std::string file : {R"({"b:1-2": 17})", "not json", R"([1,2,3])", ""}) {
        writeDoc("clues_stats_file", file);
        restart();
        EXPECT_EQ(clue("b", rec(1, 2, 1, "من", "سش")).extra, "سش") << file;
    }
}

// An empty path means the name is refused. Two dots count only as a whole path segment: "a..b.png"
// passes, while "cam/.." is refused.
TEST_F(ClueTest, PictureNamesStayInsideTheContentPictures) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"cam/lamp.png", "x/cam/lamp.png"},
        {"flg/./sa.png", "x/flg/./sa.png"},
        {"a..b.png", "x/a..b.png"},
        {"/etc/passwd", ""},
        {"../settings.json", ""},
        {"cam/../../ui/logo.png", ""},
        {"cam/..", ""},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(clue::picturePath(c.name), c.path) << c.name;
}
