/*
 * Runs nasma-tool on the question bank and on season files, then judges it by its exit code, the
 * text it prints and the files it leaves in the fixture's scratch folder. The build tests make
 * seasons from the bank and read them back as JSON, comparing answers by answerKey, which ignores
 * spaces and a leading article. The check tests go the other way: they write a season with one
 * rule broken on purpose and look for the matching problem in the standard error. The shipped
 * season, the next season and the bank come from the source tree, so a change to one of those
 * files can fail tests here without any change in code.
 */
#include <algorithm>
#include <set>
#include "season_tool.h"
#include "content/contentTable.h"
#include "seasons/seasonId.h"

namespace {

using namespace season_test;

// expectValid runs the content check and the season check, and asks for 30 boards and an empty
// standard error, so even a warning printed there fails the test.
TEST_F(SeasonTool, ShippedSeasonPassesTheContentAndSeasonChecks) { expectValid(kShipped); }

TEST_F(SeasonTool, SeasonBuiltFromTheShippedBankPassesBothChecks) {
    // Two seeds, so a pass does not rest on one lucky draw. The build runs without --force and
    // must end with code 0 before its file is checked.
    for (const char* seed : {"1", "29"}) {
        std::string out = path(std::string("season_") + seed + ".json");
        Result r = tool("season build '" + kBank + "' '" + out + "' --seed " + seed);
        ASSERT_EQ(r.code, 0) << "seed " << seed << "\n" << r.out << r.err;
        expectValid(out);
    }
}

TEST_F(SeasonTool, SameSeedGivesTheSameSeason) {
    // Runs a and b differ only in the output name, so their files must match byte for byte. Run c
    // changes only the seed and must differ, which shows that the seed is really used.
    ASSERT_EQ(tool("season build '" + kBank + "' '" + path("a.json") + "' --seed 5 --boards 6").code, 0);
    ASSERT_EQ(tool("season build '" + kBank + "' '" + path("b.json") + "' --seed 5 --boards 6").code, 0);
    ASSERT_EQ(tool("season build '" + kBank + "' '" + path("c.json") + "' --seed 6 --boards 6").code, 0);
    EXPECT_EQ(slurp(path("a.json")), slurp(path("b.json")));
    EXPECT_NE(slurp(path("a.json")), slurp(path("c.json")));
}

TEST_F(SeasonTool, ExcludedSeasonSharesNoAnswerButTheTutorialWordAndTheMonthsOwn) {
    // The first six days of a season that must not repeat the shipped one.
    std::string out = path("next.json");
    Result r = tool("season build '" + kBank + "' '" + out + "' --boards 6 --exclude '" + kShipped + "' --force");
    // The exit code is not looked at, because --force asks for the file whatever the rules say.
    // What matters is that the file exists before it is parsed.
    ASSERT_TRUE(std::filesystem::exists(out)) << r.out << r.err;
    // Both sets hold keys, so "الجمل" and "جمل" count as one answer.
    const std::set<std::string> shipped = answerKeys(kShipped), pinned = pinnedKeys(kBank);
    const auto asked = questions(kShipped);
    const json next = json::parse(slurp(out));
    int clues = 0;
    for (const auto& b : next["puzzles"])
        for (const auto& c : b["clues"]) {
            ++clues;
            // A pinned answer may come back, but not with a question it already had. That lookup
            // uses the answer as written together with its question, while the lookups in pinned
            // and shipped use the key.
            if (pinned.count(answerKey(c["a"]))) {
                EXPECT_FALSE(asked.count({c["a"].get<std::string>(), c["q"].get<std::string>()})) << c["a"];
            } else if (c["a"] != "جوال") {
                EXPECT_FALSE(shipped.count(answerKey(c["a"]))) << c["a"];
            }
        }
    // Without a minimum number of clues, a season with empty boards would pass the loop above
    // without one comparison.
    EXPECT_GT(clues, 50);
    // An exclude file that does not exist must stop the build with a message. Taken as an empty
    // list, it would let old answers come back unnoticed.
    Result bad = tool("season build '" + kBank + "' '" + path("x.json") + "' --exclude '" + path("none.json") + "'");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("holds no boards"), std::string::npos) << bad.err;
}

TEST_F(SeasonTool, NextSeasonIsWhatTheBankBuildsAndSharesNoAnswerButTheMonthsOwn) {
    std::string out = path("next.json");
    // These arguments must be the ones the next season's file was made with. After a change to the
    // bank or to the seed, that file has to be built again or the comparison below fails.
    Result r = tool("season build '" + kBank + "' '" + out + "' --exclude '" + kShipped + "' --seed " + kNextSeed +
                    " --season 1449");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // The comparison is made inside EXPECT_TRUE so that a failure prints the short message and not
    // two whole season files.
    EXPECT_TRUE(slurp(out) == slurp(kNext)) << "res/content/next/puzzles.json is not what the bank builds";
    expectValid(kNext);
    // Offending answers are gathered in one string, so a single failure names them all.
    std::string shared;
    const std::set<std::string> first = answerKeys(kShipped), pinned = pinnedKeys(kBank);
    for (const auto& key : answerKeys(kNext))
        if (first.count(key) && key != "جوال" && !pinned.count(key)) shared += " " + key;
    EXPECT_EQ(shared, "");
    // The month's own answers come back with new questions.
    std::string again;
    const auto asked = questions(kShipped);
    // A pair found in both seasons means the same answer with the same question. Only the pinned
    // ones are gathered here, as the others were dealt with by key above.
    for (const auto& q : questions(kNext))
        if (asked.count(q) && pinned.count(answerKey(q.first))) again += " " + q.first;
    EXPECT_EQ(again, "");
}

TEST_F(SeasonTool, BankWithoutTheTutorialWordBuildsNothing) {
    json bank = json::parse(slurp(kBank));
    auto& clues = bank["clues"];
    // remove_if moves the clues to keep to the front and erase cuts off the rest. Every clue with
    // this answer has to go, since one left over could still fill the tutorial's place.
    clues.erase(std::remove_if(clues.begin(), clues.end(), [](const json& c) { return c["a"] == "جوال"; }),
                clues.end());
    std::string out = path("season.json");
    Result r = tool("season build '" + write("bank.json", bank) + "' '" + out + "'");
    EXPECT_EQ(r.code, 1);
    // The build reports what it could not place on standard output, while the season check reports
    // its problems on standard error. Without --force a failed build must leave no file.
    EXPECT_NE(r.out.find("no down clue \"جوال\" at row 1, column 10"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// One board of the given clues, as the season check reads it.
json board(const std::string& id, int rows, int cols, const json& clues) {
    // A braced list of pairs that each start with a string becomes a JSON object, so this makes
    // one board object and not an array of arrays.
    return {{"puzzleId", id}, {"rows", rows}, {"cols", cols}, {"clues", clues}};
}
// The column is that of the first letter, and the word runs toward column 1: the five letters of
// "الجمل" at column 5 fill columns 5 to 1. There is no "d" key, which is what marks a clue as
// across in these files. The default gives four decoy letters.
json across(int r, int c, const std::string& a, const std::string& e = "بتثن") {
    // A question that names the answer "خباز" gives it away.
    return {{"r", r}, {"c", c}, {"a", a}, {"q", a == "الخبز" ? "يصنعه خباز" : "?"}, {"t", "?"}, {"e", e}};
}

TEST_F(SeasonTool, SeasonCheckFindsEachBrokenRule) {
    json shipped = json::parse(slurp(kShipped));
    // Each change works on its own copy of the shipped season, so one case cannot spoil the next.
    // The change receives the array of boards, not the whole file.
    auto mutate = [&](auto change) {
        json s = shipped;
        change(s["puzzles"]);
        return s;
    };
    // Gives an index because erase on a JSON array takes one. If no clue matches, the index is the
    // number of clues.
    auto firstBoardAcross = [](json& b) {
        auto& cl = b[0]["clues"];
        for (size_t i = 0; i < cl.size(); ++i)
            if (cl[i]["r"] == 1 && cl[i]["c"] == 10 && !cl[i].contains("d")) return i;
        return cl.size();
    };
    // Returns a reference into the copied season, so assigning to its "q" changes the case itself.
    // With a copy the change would be lost.
    auto pictureClue = [](json& b) -> json& {
        for (auto& board : b)
            for (auto& c : board["clues"])
                if (c["q"].get<std::string>().find("flg/") != std::string::npos) return c;
        return b[0]["clues"][0];
    };
    // The message is the part of the standard error that proves the rule was noticed. It names the
    // board and often the clue as board:row-column, so "a2:1-3" is the clue of board a2 that
    // starts at row 1, column 3.
    struct Case {
        const char* name;
        json season;
        std::string message;
    } cases[] = {
        {"tutorial across word gone", mutate([&](json& b) { b[0]["clues"].erase(firstBoardAcross(b)); }),
         "c_1: no across clue at row 1, column 10"},
        {"seventh board renamed", mutate([](json& b) { b[6]["puzzleId"] = "d_7"; }),
         "d_7: the seventh board's id is c_7"},
        {"too many decoys", mutate([](json& b) { b[2]["clues"][0]["e"] = "بتثنيبتثن"; }), "9 decoy letters"},
        {"missing picture", mutate([&](json& b) { pictureClue(b)["q"] = "flg/zz.png"; }), "no picture x/flg/zz.png"},
        {"board too wide", json{{"puzzles", json::array({board("w1", 4, 12, json::array({across(1, 12, "مصر")}))})}},
         "w1: 4 x 12 is larger than 11 x 10"},
        // Two across words stacked: their columns make runs of two cells that no answer covers.
        {"stacked words",
         json{{"puzzles", json::array({board("s1", 3, 3, json::array({across(1, 3, "مصر"), across(2, 3, "علم")}))})}},
         "s1: column 3 from row 1: a run of 2 cells that is not one answer"},
        {"answer asked twice",
         json{{"puzzles", json::array({board("a1", 1, 5, json::array({across(1, 5, "الجمل")})),
                                       board("a2", 1, 3, json::array({across(1, 3, "جمل")}))})}},
         "a2 a2:1-3: the answer of a1:1-5 again"},
        {"a formula worn out", mutate([](json& b) {
             // Nine boards in a row, the eleventh to the nineteenth, get a first clue that opens
             // with the same word. The count in the message is left out of the expected text.
             for (int day = 10; day < 19; ++day) b[day]["clues"][0]["q"] = "عاصمة بلد ما";
         }),
         "\"عاصمة\" opens "},
        {"the month run backwards", mutate([](json& b) { std::reverse(b.begin(), b.end()); }),
         "days 6-10 are no harder than the five days before"},
        {"an easy last week", mutate([](json& b) { std::reverse(b.begin(), b.end()); }),
         "the last week has 0 hard clues"},
        {"a giveaway on a board",
         json{
             {"puzzles", json::array({board("g1", 2, 5, json::array({across(1, 5, "خباز"), across(2, 5, "الخبز")}))})}},
         "g1 g1:2-5: the question gives away \"خباز\", the answer of g1:1-5"},
        {"answer too long for the tray",
         json{{"puzzles", json::array({board("t1", 1, 10, json::array({across(1, 10, "المحظوراتي", "بتثنيبتث")}))})}},
         "t1 t1:1-10: an answer of 10 letters"},
    };
    // Each case overwrites the same file. Only a part of the output is searched for, because a
    // tiny season of one or two boards may break other rules as well.
    for (auto& c : cases) {
        Result r = tool("season check '" + write("case.json", c.season) + "'");
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
    }
}

// A bank of the given clues, as `season check --bank` reads it.
json bankOf(const std::vector<json>& clues) {
    // The headings, singular and synonyms are present but empty, so a case depends only on the
    // clues it passes and on what it adds itself.
    return {{"headings", json::array()}, {"singular", json::object()}, {"synonyms", json::object()}, {"clues", clues}};
}
// Eight decoy letters and a middle level are defaults, as the cases that use this care about the
// answer and the question.
json bankClue(const std::string& a, const std::string& q, const std::string& t = "?", int level = 2) {
    return {{"a", a}, {"q", q}, {"t", t}, {"e", "بتثنيجحخ"}, {"level", level}};
}
// Unlike across, this lets the caller choose the question and its heading, which the rules about
// wording look at.
json textClue(int r, int c, const std::string& a, const std::string& q, const std::string& t = "?") {
    return {{"r", r}, {"c", c}, {"a", a}, {"q", q}, {"t", t}, {"e", "بتثن"}};
}

TEST_F(SeasonTool, PinnedAnswerIsBuiltOnItsDayAndComesBackWithAnotherQuestion) {
    // Pin the lantern to day 3 and the crescent (its two clues) to days 2 to 4.
    json bank = json::parse(slurp(kBank));
    // The questions of the crescent are kept so that the second half of the test can name one as
    // already asked. They are found by key, so a form with the article is pinned too.
    std::vector<std::string> crescent;
    for (auto& c : bank["clues"]) {
        if (c["a"] == "فانوس") c["day"] = {3, 3};
        if (answerKey(c["a"]) == "هلال") {
            c["day"] = {2, 4};
            crescent.push_back(c["q"]);
        }
    }
    // With a single question there would be no other one to come back with, and the last
    // expectation could not be met.
    ASSERT_GE(crescent.size(), 2u);
    const std::string pinned = write("bank.json", bank);
    // Days count from 1, so board index 2 is day 3. A result of 0 means that no board asks the
    // answer, and it fails every range tested below. The question is that of the first matching
    // clue.
    auto dayOf = [&](const std::string& file, const std::string& key, std::string* question = nullptr) {
        const json s = json::parse(slurp(file));
        for (size_t b = 0; b < s["puzzles"].size(); ++b)
            for (const auto& c : s["puzzles"][b]["clues"])
                if (answerKey(c["a"]) == key) {
                    if (question) *question = c["q"];
                    return int(b) + 1;
                }
        return 0;
    };
    for (const char* seed : {"1", "2", "3"}) {
        Result r = tool("season build '" + pinned + "' '" + path("s.json") + "' --boards 5 --force --seed " + seed);
        ASSERT_TRUE(std::filesystem::exists(path("s.json"))) << r.out << r.err;
        EXPECT_EQ(dayOf(path("s.json"), "فانوس"), 3) << "seed " << seed;
        int day = dayOf(path("s.json"), "هلال");
        EXPECT_TRUE(day >= 2 && day <= 4) << "seed " << seed << ": day " << day;
    }
    // A first season that asked the crescent with its first question: the next one asks it
    // again, with the other.
    json first = {{"puzzles", json::array({board("f1", 1, 4, json::array({textClue(1, 4, "هلال", crescent[0])}))})}};
    // Only the question in crescent[0] has been used by the first season, so the build must take
    // the crescent again and choose a different clue of it.
    Result r = tool("season build '" + pinned + "' '" + path("n.json") + "' --boards 5 --force --exclude '" +
                    write("first.json", first) + "'");
    ASSERT_TRUE(std::filesystem::exists(path("n.json"))) << r.out << r.err;
    std::string question;
    // At least 2 also rules out 0, the value for an answer that is on no board.
    EXPECT_GE(dayOf(path("n.json"), "هلال", &question), 2);
    EXPECT_NE(question, crescent[0]);
}

TEST_F(SeasonTool, SeasonCheckKeepsPinsCapsReligiousTextsAndUniqueQuestions) {
    // The day range includes both ends, so 17 to 17 allows a single day.
    auto pinnedClue = [](const std::string& a, const std::string& q, int first, int last) {
        json c = bankClue(a, q);
        c["day"] = {first, last};
        return c;
    };
    // The lamp is in no season: a month must still ask it.
    json pins = bankOf({pinnedClue("بدر", "غزوة في رمضان", 17, 17), pinnedClue("قنديل", "مصباح قديم", 20, 30)});
    // The first question's words all occur in the second one, so a player asked for "مدينة
    // فلسطينية ساحلية" could rightly answer either city.
    json alike = bankOf({bankClue("غزة", "مدينة فلسطينية ساحلية"), bankClue("عكا", "مدينة فلسطينية ساحلية قديمة")});
    // The same bank with the two cities listed together under synonyms. The question is unchanged,
    // so only that entry can make the problem go away.
    json paired = alike;
    paired["synonyms"] = {{"غزة", {"عكا"}}};
    // One board, which is day 1 of its season. Its id b1 is the one that appears in the expected
    // messages.
    auto one = [](const std::vector<json>& clues) {
        return json{{"puzzles", json::array({board("b1", 5, 9, clues)})}};
    };
    // Cases come in two kinds. With a message, that text must appear; with an empty message, the
    // text in kind must not appear, which guards against a rule that fires too often.
    struct Case {
        const char* name;
        json season, bank;
        std::string message;  // empty: no problem of the kind below
        std::string kind;
    } cases[] = {
        {"pinned answer on another day", one({textClue(1, 3, "بدر", "غزوة في رمضان")}), pins,
         "b1 b1:1-3: \"بدر\" belongs to day 17, not day 1", "belongs to"},
        {"pinned answer missing from a month", json::parse(slurp(kShipped)), pins,
         "no clue of the month's answer \"قنديل\" (days 20-30)", "the month's answer"},
        {"two sounds on a board", one({textClue(1, 4, "نهيق", "صوت الحمار"), textClue(3, 4, "زئير", "صوت الأسد")}),
         bankOf({}), "b1 b1:3-4: a second \"صوت\" clue on the board, after b1:1-4", "a second"},
        {"two relatives on a board", one({textClue(1, 3, "خال", "أخو الأم"), textClue(3, 3, "عمة", "أخت الأب")}),
         bankOf({}), "b1 b1:3-3: a second \"أفراد العائلة\" clue on the board", "a second"},
        {"a word that only opens like a cap",
         one({textClue(1, 4, "قطة", "صغيرة الحجم تموء"), textClue(3, 4, "حوار", "صغير الناقة")}), bankOf({}), "",
         "a second"},
        {"a hadith completed as a proverb", one({textClue(1, 4, "دواء", "لكل داء ...", "أكمل المثل")}), bankOf({}),
         "b1 b1:1-4: the hadith \"لكل داء دواء\" does not name the Prophet ﷺ", "hadith"},
        {"the hadith as it should be", one({textClue(1, 4, "دواء", "قال النبي ﷺ: لكل داء ...", "أكمل الحديث")}),
         bankOf({}), "", "hadith"},
        {"a companion without the honorific", one({textClue(1, 4, "مؤذن", "وظيفة بلال بن رباح")}), bankOf({}),
         "b1 b1:1-4: \"بلال بن رباح\" without \"رضي الله عنه\"", "without"},
        {"a question two answers fit", one({textClue(1, 3, "غزة", "مدينة فلسطينية ساحلية")}), alike,
         "b1 b1:1-3: the question fits \"عكا\" as well as \"غزة\"", "the question fits"},
        {"the pair kept apart by the lexicon", one({textClue(1, 3, "غزة", "مدينة فلسطينية ساحلية")}), paired, "",
         "the question fits"},
    };
    // The exit code is not tested, since these one-board seasons may have other problems. Only the
    // problem named by the case decides.
    for (auto& c : cases) {
        Result r = tool("season check '" + write("case.json", c.season) + "' --bank '" + write("bank.json", c.bank) +
                        "'");
        if (c.message.empty()) EXPECT_EQ(r.err.find(c.kind), std::string::npos) << c.name << "\n" << r.err;
        else EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
    }
    // Over a month, a cap allows a few uses.
    json shipped = json::parse(slurp(kShipped));
    // Boards 1, 5, 9 and so on up to 25 get one such clue each. They are spread out so that the
    // limit for a whole month is what is reached, not the one for a single board.
    for (int day = 0; day < 7; ++day) shipped["puzzles"][day * 4]["clues"][0]["q"] = "صوت يسمع في الليل";
    Result r = tool("season check '" + write("sounds.json", shipped) + "'");
    EXPECT_NE(r.err.find("\"صوت\" is asked "), std::string::npos) << r.err;
}

TEST_F(SeasonTool, SeasonCheckPrintsTheDifficultyOfEachFiveDays) {
    Result r = tool("season check '" + kShipped + "'");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::istringstream out(r.out);
    std::string line;
    std::vector<double> means;
    while (std::getline(out, line)) {
        int first, last, clues, easy, medium, hard;
        double mean;
        // sscanf returns the number of values it read, so a line such as "1-5 60 40 15 5 1.4"
        // gives 7 and is taken as a row, while headings and other text give fewer and are passed
        // over.
        if (std::sscanf(line.c_str(), "%d-%d %d %d %d %d %lf", &first, &last, &clues, &easy, &medium, &hard, &mean) ==
            7) {
            // The rows must come in order without gaps: with no row read yet the block starts at
            // day 1, after one row at day 6, after two at day 11.
            EXPECT_EQ(first, int(means.size()) * 5 + 1) << line;
            EXPECT_EQ(clues, easy + medium + hard) << line;
            means.push_back(mean);
        }
    }
    // Thirty days in blocks of five make six rows. If the table's format changed, no row would
    // match and the loop below would have nothing to compare.
    ASSERT_EQ(means.size(), 6u) << r.out;
    for (size_t i = 1; i < means.size(); ++i) EXPECT_GT(means[i], means[i - 1]) << "block " << i + 1;
}

TEST_F(SeasonTool, SheetDrawsTheChosenBoards) {
    Result r = tool("season sheet '" + kShipped + "' '" + path("sheet.png") + "' --boards 1-2");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string png = slurp(path("sheet.png"));
    ASSERT_GT(png.size(), 1000u);
    // A PNG file opens with one byte that is not text, followed by these three letters, so the
    // comparison starts at offset 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The shipped season has 30 boards, so this range picks none. The tool must fail and not leave
    // an empty picture behind.
    Result none = tool("season sheet '" + kShipped + "' '" + path("none.png") + "' --boards 31-32");
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(std::filesystem::exists(path("none.png")));
}

}  // namespace

namespace {

using namespace season_test;
namespace fs = std::filesystem;

TEST_F(SeasonTool, BuildNamesTheSeasonAndARebuildKeepsTheId) {
    EXPECT_EQ(contentTable::load(kShipped).season, seasons::kShippedSeasonId);
    EXPECT_EQ(contentTable::load(kNext).season, "1449");
    // One board, written whatever the rules say: only the id is looked at.
    auto build = [&](const std::string& out, const std::string& more) {
        // The exit code of a forced build is not tested for the good ids below; the season is read
        // back from the file that was written.
        return tool("season build '" + kBank + "' '" + out + "' --seed 3 --boards 1 --force" + more);
    };
    // Neither a --season argument nor an earlier file names the season here, so this shows the id
    // the tool falls back on.
    build(path("a.json"), "");
    EXPECT_EQ(contentTable::load(path("a.json")).season, "1448");
    build(path("b.json"), " --season 1450");
    EXPECT_EQ(contentTable::load(path("b.json")).season, "1450");
    // The output file already holds 1450 from the step before. Building over it without --season
    // must keep that id and not return to the fallback.
    build(path("b.json"), "");
    EXPECT_EQ(contentTable::load(path("b.json")).season, "1450");
    // A Gregorian year, a letter among the digits, a path and an empty text are refused with code
    // 2, before a file is written. The single quotes keep the empty one as an argument of its own.
    for (const char* bad : {"2027", "14a9", "../1449", ""}) {
        Result r = build(path("c.json"), std::string(" --season '") + bad + "'");
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_FALSE(fs::exists(path("c.json"))) << bad;
    }
    // A file's id that is not a Hijri year is a problem, and reads as none.
    std::vector<contentTable::Problem> problems;
    // The headings and puzzles are empty but present, so the season id is the one thing left to
    // complain about, and exactly one problem is expected.
    auto t = contentTable::parse(R"({"season": "../x", "headings": [], "puzzles": []})", &problems);
    EXPECT_EQ(t.season, "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("Hijri year"), std::string::npos);
}

}  // namespace
