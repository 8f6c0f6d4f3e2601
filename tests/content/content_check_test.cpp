/*
 * Runs the tool's content check on fixtures and on files written here, then compares its exit code
 * and the lines of its standard error. check() starts the tool through the shell and collects both
 * outputs, lines() splits them, and rowsBoard() builds small boards for the rules on wording. One
 * test leaves the tool out and asks contentRules::isArabicLetter directly.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <array>
#include <cstdlib>
#include "../support/model_env.h"
#include "content/contentRules.h"

using nlohmann::json;

class ContentCheckTest : public ModelTest {
protected:
    struct Result {
        // The tool's exit status, or -1 when the shell that ran it did not exit normally.
        int code;
        std::string out, err;
    };
    // The file name is quoted for the shell but options goes in as it stands, so the caller quotes
    // any path inside it. The next call overwrites both output files.
    Result check(const std::string& file, const std::string& options = "") {
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + docs + "' content check '" + file +
                          "' " + options + " > '" + docPath("out.txt") + "' 2> '" + docPath("err.txt") + "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readDoc("out.txt").value_or(""),
                readDoc("err.txt").value_or("")};
    }
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> out;
        size_t i = 0;
        while (i < s.size()) {
            size_t j = s.find('\n', i);
            // Keeps a last line that has no newline, while a final newline adds no empty entry:
            // "a\nb" and "a\nb\n" both give two lines.
            if (j == std::string::npos) j = s.size();
            out.push_back(s.substr(i, j - i));
            i = j + 1;
        }
        return out;
    }
};

TEST_F(ContentCheckTest, GoodContentPasses) {
    Result r = check(fixture("good.json"));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The summary is the output; the problems, none here, go to standard error.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("2 boards, 8 clues, 0 problems"), std::string::npos) << r.out;
}

// In the first case an answer running down from row 1 puts its letter 6 in row 6, one past the
// board's 5 rows. In the second, two answers share the cell at row 1, column 6 but need different
// letters there.
TEST_F(ContentCheckTest, EachBrokenRuleIsFoundWithItsBoardAndClue) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"off_board.json", {"t1 t1:1|4: letter 6 falls off the 5 x 6 board at row 6, column 4"}},
        {"crossing.json", {"t1 t1:1|6: \"ك\" at row 1, column 6 where t1:1-6 has \"ق\""}},
        {"same_answer.json", {"t2 t2:6-8: the same answer as t2:2-8"}},
        {"covered.json", {"t1 t1:1-5: every cell is covered by a later clue of the board"}},
        {"not_arabic.json",
         {"t1 t1:5-5: the answer holds \"t\", not an Arabic letter or a space",
          "t1 t1:5-5: the decoys hold \"ِ\" (U+0650), not an Arabic letter or a space"}},
    };
    for (const auto& c : cases) {
        Result r = check(fixture(c.file));
        EXPECT_EQ(r.code, 1) << c.file;
        // Whole lists are compared, so an extra problem or another order fails too.
        EXPECT_EQ(lines(r.err), c.lines) << c.file;
    }
}

TEST_F(ContentCheckTest, MoreBoardsThanDaysAndSharedIdsAreFound) {
    json doc = json::parse(*eng::readFile(fixture("good.json")));
    json boards = json::array();
    for (int k = 1; k <= 31; ++k) {
        // Odd k copies the second fixture board, even k the first. Answers therefore recur from
        // board to board, yet no line below complains: equal answers count only within one board.
        json b = doc["puzzles"][k % 2];
        b["puzzleId"] = k == 31 ? "d1" : "d" + std::to_string(k);
        boards.push_back(b);
    }
    doc["puzzles"] = boards;
    writeDoc("long.json", doc.dump());
    Result r = check(docPath("long.json"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{"content: 31 boards, more than the 30 days of the pack",
                                                      "d1: another board has the same puzzleId"}));
}

// A missing "cols" reads as 1, hence the 3 x 1 board. The answer runs leftwards from column 1, so
// its second letter lands in column 0.
TEST_F(ContentCheckTest, UnreadableFilesAreViolationsToo) {
    writeDoc("bad.json", R"({"puzzles": [{"puzzleId": "z", "rows": 3, "clues": [{"r": 1, "c": 1, "a": "من"}]}]})");
    Result r = check(docPath("bad.json"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"z: missing \"cols\"", "z z:1-1: missing \"q\"",
                                        "z z:1-1: letter 2 falls off the 3 x 1 board at row 1, column 0"}));
    Result missing = check(docPath("nothing.json"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

// A single range from first to last letter would not do: 0x063A and 0x0641 are letters, but 0x0640
// between them, the stretching sign, is not.
TEST_F(ContentCheckTest, LettersAreTheArabicAlphabet) {
    struct Case {
        char32_t cp;
        bool letter;
    } cases[] = {{0x0621, true},  {0x0627, true},  {0x0623, true},  {0x0629, true},  {0x0649, true},
                 {0x064A, true},  {0x063A, true},  {0x0641, true},  {0x0640, false}, {0x064B, false},
                 {0x0660, false}, {0x06A9, false}, {0x0620, false}, {U'a', false}};
    for (auto c : cases) EXPECT_EQ(contentRules::isArabicLetter(c.cp), c.letter) << std::hex << uint32_t(c.cp);
}

// One board, an answer a row, right-aligned: nothing crosses, so only the editor's rules speak.
json rowsBoard(const std::vector<std::array<std::string, 3>>& clues) {
    json list = json::array();
    // Raised before each use, so the first clue sits in row 1 and the final value is the board's
    // row count.
    int row = 0;
    for (const auto& [a, q, e] : clues)
        list.push_back({{"r", ++row}, {"c", 9}, {"a", a}, {"q", q}, {"t", "?"}, {"e", e}});
    return {{"puzzles", json::array({{{"puzzleId", "g"}, {"rows", row}, {"cols", 9}, {"clues", list}}})}};
}

// A question is checked against the answers of the other clues, not its own, so "جمع كلمة عين" may
// ask for "عيون". For trays, the decoys "دارن" hold every letter of "دار", while "داكن" has no "ر"
// and the answer "بيت" does not supply one.
TEST_F(ContentCheckTest, GiveawaysTraySynonymsAndSynonymPairsAreFound) {
    struct Case {
        const char* name;
        std::vector<std::array<std::string, 3>> clues;
        std::vector<std::string> lines;
    } cases[] = {
        {"answer inside another question, without its article",
         {{"الخبز", "يصنع من الدقيق والماء", "بتثن"}, {"خباز", "يصنع الخبز", "بتثن"}},
         {"g g:2-9: the question gives away \"الخبز\", the answer of g:1-9"}},
        {"a word made of the answer",
         {{"مصر", "map/egypt.png", "بتثن"}, {"العقاد", "أديب مصري صاحب العبقريات", "بتثن"}},
         {"g g:2-9: the question gives away \"مصر\", the answer of g:1-9"}},
        {"the singular of a plural answer, from the bank",
         {{"الأهرامات", "من عجائب الدنيا السبع", "بتثن"}, {"خوفو", "صاحب أكبر هرم في الجيزة", "بتثن"}},
         {"g g:2-9: the question gives away \"الأهرامات\", the answer of g:1-9"}},
        {"both ways, marks and hamza forms aside",
         {{"أنهار", "جمع كلمة نَهْر", "بتثن"},
          {"النهر", "أجري ولا أمشي", "بتثن"},
          {"الصين", "عاصمتها بكين", "بتثن"},
          {"بكين", "مدينة في الصّين", "بتثن"}},
         {"g g:1-9: the question gives away \"النهر\", the answer of g:2-9",
          "g g:3-9: the question gives away \"بكين\", the answer of g:4-9",
          "g g:4-9: the question gives away \"الصين\", the answer of g:3-9"}},
        {"no giveaway: a two-letter stem inside a longer word, or an answer in its own question",
         {{"الين", "عملة اليابان", "بتثن"},
          {"سيناء", "شبه جزيرة بين خليجين", "بتثن"},
          {"عيون", "جمع كلمة عين", "بتثن"}},
         {}},
        {"a tray that spells a synonym",
         {{"بيت", "cam/1f3e0.png", "دارن"}, {"نهر", "يجري", "بتثن"}},
         {"g g:1-9: the tray spells \"دار\", another answer to the question"}},
        {"a tray short of the synonym's letters", {{"بيت", "cam/1f3e0.png", "داكن"}}, {}},
        {"synonyms on one board",
         {{"زورق", "pic/1f6f6.png", "بتثن"}, {"قارب", "تركبه في البحر", "بتثن"}},
         {"g g:2-9: \"قارب\" and \"زورق\" of g:1-9 are synonyms on one board"}},
    };
    for (const auto& c : cases) {
        writeDoc("case.json", rowsBoard(c.clues).dump());
        // The bank is what links a plural answer to its singular; the other tests run without one.
        Result r = check(docPath("case.json"), "--bank '" + fixture("lexicon_bank.json") + "'");
        EXPECT_EQ(r.code, c.lines.empty() ? 0 : 1) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(lines(r.err), c.lines) << c.name;
    }
}
