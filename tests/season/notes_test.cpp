/*
 * Runs the season tool and the notes build script as separate programs and judges them by exit
 * code, output and the files they write. The shipped notes are checked as they stand and built
 * again to compare the bytes, so source and result cannot drift apart unseen. The other tests
 * write small notes or season files into a temporary place, scramble them with the tool itself and
 * match each expected complaint by its text. In notes check, exit code 0 means no problem, 1 a
 * problem in the notes or their file, and 2 a wrong command line.
 */
#include <regex>
#include "season_tool.h"

namespace {

using namespace season_test;

const std::string kNotesFile = kSource + "/backend/static/notes/extraInfo";

class NotesTool : public SeasonTool {
protected:
    // The notes file as the game downloads it: the JSON in the scrambled form.
    std::string scrambled(const std::string& name, const std::string& text) {
        // Encoding goes through the tool, so the tests hold no second copy of the format.
        Result enc = tool("scramble encode", text);
        EXPECT_EQ(enc.code, 0) << enc.err;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // its path is handed to the tool.
        std::ofstream(path(name), std::ios::binary) << enc.out;
        return path(name);
    }
    // The quotes keep a path with spaces together as one argument.
    Result check(const std::string& file) { return tool("notes check '" + file + "'"); }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A closing newline adds no empty line: "a\nb\n" gives two, and empty text gives none. The
    // problem count below depends on this.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(NotesTool, ShippedNotesFilePassesAndCoversTheSeason) {
    Result r = check(kNotesFile);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("0 problems"), std::string::npos) << r.out;

    // The game's own decoder reads what the build script wrote.
    Result dec = tool("scramble decode", slurp(kNotesFile));
    // Fatal, because parsing the output of a failed decode would throw and hide the reason.
    ASSERT_EQ(dec.code, 0) << dec.err;
    json doc = json::parse(dec.out);
    EXPECT_TRUE(doc["version"].is_number_integer());
    EXPECT_GE(doc["version"].get<int>(), 1);
    EXPECT_GE(doc["info"].size(), 300u);
    // An article name may hold percent-encoded bytes with capital hex digits and a few plain
    // characters. Raw Arabic letters, a query or a fragment do not match.
    const std::regex article("^https://ar\\.wikipedia\\.org/wiki/(%[0-9A-F]{2}|[A-Za-z0-9_().-])+$");
    for (const auto& [answer, note] : doc["info"].items()) {
        // Keys are answers as the grid holds them, so one with a space could never be found.
        EXPECT_EQ(answer.find(' '), std::string::npos) << answer;
        // The link is optional; only one that is present has to match.
        if (note.contains("link")) {
            EXPECT_TRUE(std::regex_match(note["link"].get<std::string>(), article)) << answer;
        }
    }
    EXPECT_TRUE(doc["info"].contains("طهحسين"));  // a two-word answer, keyed without its space
}

TEST_F(NotesTool, BuildScriptWritesTheShippedBytesOnEveryRun) {
    const std::string script = "node '" + kSource + "/tools/season/notes.js' ";
    // Two builds of the same source: a difference between them would show that the output depends
    // on something besides its input.
    for (const char* out : {"a", "b"}) {
        Result r = run(script + "'" + path(out) + "'");
        ASSERT_EQ(r.code, 0) << "node is needed (scripts/setup.sh installs it): " << r.err;
    }
    EXPECT_EQ(slurp(path("a")), slurp(path("b")));
    // Edit the notes source and the shipped file must be built again.
    EXPECT_EQ(slurp(path("a")), slurp(kNotesFile)) << "run: node tools/season/notes.js";

    // A note for an answer the season lacks stops the build and writes nothing.
    std::ofstream(path("tiny.json"), std::ios::binary) << R"({"puzzles":[{"clues":[{"a":"جرو"}]}]})";
    // The small season has a single answer, so the notes for all other answers have no place in
    // it.
    Result stranger = run(script + "'" + path("c") + "' --season '" + path("tiny.json") + "'");
    EXPECT_EQ(stranger.code, 1);
    EXPECT_NE(stranger.err.find("is not an answer of"), std::string::npos) << stranger.err;
    EXPECT_FALSE(std::filesystem::exists(path("c")));

    Result missing = run(script + "--missing");
    EXPECT_EQ(missing.code, 0) << missing.err;
    // Three bars mean four fields on each line. With nothing missing there are no lines, and the
    // loop passes.
    for (const auto& l : lines(missing.out)) EXPECT_EQ(std::count(l.begin(), l.end(), '|'), 3) << l;
}

TEST_F(NotesTool, NextSeasonNotesAreWhatTheSourceGivesAndPassTheCheck) {
    const std::string next = kSource + "/backend/static/notes/next/extraInfo";
    Result r = run("node '" + kSource + "/tools/season/notes.js' '" + path("next") + "' --season '" + kNext +
                   "' --notes '" + kSource + "/tools/season/notes/next'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(slurp(path("next")), slurp(next))
        << "run: node tools/season/notes.js backend/static/notes/next/extraInfo --season "
           "res/content/next/puzzles.json --notes tools/season/notes/next";
    // The season has to be named here too, or the notes would be held against the wrong list of
    // answers.
    Result c = tool("notes check '" + next + "' --season '" + kNext + "'");
    EXPECT_EQ(c.code, 0) << c.err << c.out;
    // No note of the first season's notes folder is read for the second.
    EXPECT_NE(c.out.find(" notes for 415 answers"), std::string::npos) << c.out;
}

TEST_F(NotesTool, CheckReportsEachKindOfProblem) {
    std::string paragraph = "الجرو صغير الكلب، ويولد مغمض العينين ثم يفتحهما بعد نحو أسبوعين.";
    std::string tooLong;
    // Twelve copies make the text too tall while each word still wraps normally, so only the
    // height is at fault.
    for (int i = 0; i < 12; ++i) tooLong += paragraph + " ";
    // One word of 40 letters, wider than the dialog however it wraps.
    std::string word;
    // The letter takes two bytes in UTF-8, so it is appended as a string; the word ends up with 40
    // letters in 80 bytes.
    for (int i = 0; i < 40; ++i) word += "س";
    // Twelve notes: the first two are valid and each of the other ten has exactly one fault, so
    // every complaint can be traced to one cause. The second valid note has no title, which is
    // allowed, while a title of blanks is not. The two-word answer appears with and without its
    // space, and only the form without it is known.
    json info = {
        {"جرو", {{"title", "الجرو"}, {"desc", paragraph}, {"link", "https://ar.wikipedia.org/wiki/x"}}},
        {"طهحسين", {{"desc", paragraph}}},
        {"قطةسوداء", {{"desc", paragraph}}},
        {"طه حسين", {{"desc", paragraph}}},
        {"عيون", {{"title", "  "}, {"desc", paragraph}}},
        {"الفيل", {{"title", "الفيل"}, {"desc", " "}}},
        {"لندن", {{"title", "لندن"}}},
        {"طائرة", {{"desc", tooLong}}},
        {"ميسي", {{"desc", "لاعب " + word + " أرجنتيني"}}},
        {"شمس", {{"title", "الشمس نجم في مركز المجموعة الشمسية تدور حوله الأرض"}, {"desc", paragraph}}},
        {"فرنسا", {{"desc", paragraph}, {"link", "javascript:alert(1)"}}},
        {"خفاش", "ليست ملاحظة"},
    };

    Result r = check(scrambled("notes", json({{"version", 2}, {"info", info}}).dump()));
    EXPECT_EQ(r.code, 1);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"قطةسوداء", "not an answer of the season"},
        {"طه حسين", "not an answer of the season"},
        {"عيون", "empty title"},
        {"الفيل", "empty paragraph"},
        {"لندن", "no paragraph"},
        {"طائرة", "the paragraph makes the dialog"},
        {"ميسي", "a line of the paragraph is"},
        {"شمس", "the title is"},
        {"فرنسا", "the link is not a web address"},
        {"خفاش", "the note is not an object"},
    };
    auto out = lines(r.err);
    // Together with the single match required for each row below, the equal count leaves no room
    // for an unexpected complaint. The order of the lines is not checked.
    EXPECT_EQ(out.size(), expected.size()) << r.err;
    for (const auto& e : expected) {
        const std::string& answer = e.first;
        const std::string& why = e.second;
        auto hits = std::count_if(out.begin(), out.end(), [&](const std::string& l) {
            // rfind at position 0 tests the start of the line, so an answer that is only mentioned
            // inside another complaint does not count.
            return l.rfind(answer + ": ", 0) == 0 && l.find(why) != std::string::npos;
        });
        EXPECT_EQ(hits, 1) << answer << ": " << why << "\n" << r.err;
    }
    // The two valid notes must not be mentioned at all.
    EXPECT_EQ(r.err.find("جرو:"), std::string::npos);
    EXPECT_EQ(r.err.find("طهحسين:"), std::string::npos);
    // The totals add up: 12 notes less 10 problems leaves the two valid ones.
    EXPECT_NE(r.out.find("version 2, 12 notes for 460 answers of the season, 10 problems"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("the shortest screen is 1200"), std::string::npos) << r.err;
}

TEST_F(NotesTool, CheckPresentsVersesHadithsAndNamesAsTheListAsks) {
    // Most rows come as a faulty text and its corrected form. The rows with null also mark where
    // the rule stops: a sura named after a person needs no blessing, a name followed by a
    // different father is another person, and the plural blessing covers a group.
    struct Case {
        const char* paragraph;
        const char* problem;  // null: none of the list's
    } cases[] = {
        {"الظمأ العطش. ومن دعاء الصائم: ذهب الظمأ وابتلت العروق.", "does not name the Prophet ﷺ as its speaker"},
        {"الظمأ العطش. وكان النبي ﷺ يقول إذا أفطر: ذهب الظمأ وابتلت العروق.", nullptr},
        {"الهلع الخوف. وقد ورد في القرآن الكريم: إن الإنسان خلق هلوعا.", "is not marked as a verse"},
        {"الهلع الخوف. قال تعالى: ﴿إِنَّ الْإِنسَانَ خُلِقَ هَلُوعًا﴾.", nullptr},
        {"الهلع الخوف: ﴿إِنَّ الْإِنسَانَ خُلِقَ هَلُوعًا﴾.", "not introduced by «قال تعالى»"},
        {"قال تعالى: ﴿إِنَّ الْإِنسَانَ خُلِقَ هَلُوعًا.", "not closed with ﴾"},
        {"كان بلال بن رباح أول مؤذن في الإسلام.", "\"بلال بن رباح\" without \"رضي الله عنه\""},
        {"كان بلال بن رباح رضي الله عنه أول مؤذن في الإسلام.", nullptr},
        {"مريم ابنة عمران أم عيسى عليه السلام.", "\"مريم\" without \"عليها السلام\""},
        {"سورة مريم من سور القرآن الكريم.", nullptr},
        {"يوسف بن تاشفين أمير المرابطين.", nullptr},
        {"قصة يوسف وإخوته.", "\"يوسف\" without \"عليه السلام\""},
        {"قصة يوسف وإخوته عليهم السلام.", nullptr},
    };
    // A season of one clue, whose answer is the key used below. The note then belongs to the
    // season, and only its paragraph can cause a complaint.
    std::ofstream(path("one.json"), std::ios::binary)
        << R"({"puzzles":[{"puzzleId":"t1","rows":1,"cols":3,"clues":[{"r":1,"c":3,"a":"جرو","q":"?","t":"?","e":"بتثن"}]}]})";
    for (const auto& c : cases) {
        json info = {{"جرو", {{"title", "الجرو"}, {"desc", c.paragraph}}}};
        // The same file name is used in every pass; opening it for writing drops the earlier text.
        Result r = tool("notes check '" + scrambled("notes", json({{"version", 1}, {"info", info}}).dump()) +
                        "' --season '" + path("one.json") + "'");
        if (c.problem) {
            EXPECT_EQ(r.code, 1) << c.paragraph;
            EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.paragraph << "\n" << r.err;
        } else {
            // Exit code 0 rules out every problem, not just those of the list, so these texts must
            // also fit the dialog.
            EXPECT_EQ(r.code, 0) << c.paragraph << "\n" << r.err;
        }
    }
}

TEST_F(NotesTool, FilesThatAreNotNotesFailWithTheReason) {
    // Valid notes in every respect but the form, so only the missing scrambling can be the reason.
    std::ofstream(path("plain"), std::ios::binary) << R"({"version":1,"info":{}})";
    // 5 shifted left by 20 is 5,242,880 bytes, above the limit of 4 MB.
    std::ofstream(path("huge"), std::ios::binary) << std::string(5u << 20, 'A');
    // The later rows each break one thing and keep the rest sound: the list in place of info comes
    // with a proper version, and a version given as text counts as none.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {path("absent"), "cannot be read"},
        {path("plain"), "not in the scrambled form"},
        {path("huge"), "larger than 4 MB"},
        {scrambled("text", "not json"), "not a JSON object"},
        {scrambled("noversion", R"({"info":{}})"), "no version number"},
        {scrambled("textversion", R"({"version":"1","info":{}})"), "no version number"},
        {scrambled("infolist", R"({"version":1,"info":[]})"), "no info object"},
    };
    for (const auto& [file, why] : cases) {
        Result r = check(file);
        EXPECT_EQ(r.code, 1) << file;
        EXPECT_NE(r.err.find(why), std::string::npos) << file << ": " << r.err;
    }
    // A missing file name and an unknown subcommand are errors of use, which the exit code keeps
    // apart from bad notes.
    EXPECT_EQ(tool("notes check").code, 2);
    EXPECT_EQ(tool("notes list x").code, 2);
    // No notes at all is valid: the check does not ask that every answer has one.
    Result empty = tool("notes check '" + scrambled("empty", R"({"version":1,"info":{}})") + "'");
    EXPECT_EQ(empty.code, 0) << empty.out;
}

}  // namespace
