/*
 * Checks a key-value store that keeps its table in a document file, either as plain JSON or as
 * scrambled Base64. An ordinary set changes the table in memory and writes the whole file, so the
 * tests usually write through one Store and open a second one on the same name to prove that the
 * values came from disk. Tests built on the parameterised fixture run once for each form; the
 * others look at one form's exact file text, at damaged files that are kept aside, and at the case
 * where there is nowhere to write.
 */
#include <gtest/gtest.h>
#include "shell_fixture.h"
#include "storage/base64.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

using comm_datasaver::Store;
using nlohmann::json;

namespace {

// The parameter chooses the file form: false for plain, true for scrambled. A test must pass
// encrypted() to its stores, or fileTable would decode the file in the wrong form.
class StoreTest : public ShellTest, public ::testing::WithParamInterface<bool> {
protected:
    bool encrypted() const { return GetParam(); }
    // The table as the file holds it, whatever the form.
    json fileTable(const std::string& name) {
        // When decoding fails, a marker text is returned in place of the table, so the caller's
        // comparison fails with a readable message.
        auto j = ioUtils::decodeObj(readDoc(name), encrypted());
        return j ? *j : json("<undecodable>");
    }
};

TEST_P(StoreTest, ValuesReadBackExactlyAfterARestart) {
    const std::vector<std::pair<std::string, json>> values = {
        {"false", false},
        {"true", true},
        {"zero", 0},
        {"neg", -7},
        {"real", 2.5},
        {"empty", ""},
        {"text", "نسمة"},
        {"list", {1, "two", false}},
        {"record", {{"a", 1}, {"b", {{"c", nullptr}}}}},
        {"emptyList", json::array()},
        {"emptyRecord", json::object()},
    };
    {
        // This store is gone before the next one opens, so what is read back can only come from
        // the file.
        Store s("values", encrypted());
        for (auto& [k, v] : values) s.set(k, v);
    }
    Store again("values", encrypted());
    // No stored value equals "default", so a lost key cannot pass for a match. The null nested
    // inside "record" must survive, although setting a key itself to null removes it.
    for (auto& [k, v] : values) EXPECT_EQ(again.get(k, "default"), v) << k;
    EXPECT_EQ(again.get("absent", "default"), "default");
    EXPECT_EQ(again.get("false", true), false);  // a stored false is a value, not a miss
    EXPECT_EQ(again.getAs<bool>("false", true), false);
    EXPECT_EQ(again.getAs<int>("text", 42), 42);  // of another kind: the default
}

TEST_P(StoreTest, SettingNothingRemovesTheKeyFromTheFile) {
    Store s("coins", encrypted());
    s.set("a", 1);
    s.set("b", 2);
    // A null value means removal, and the removal is written at once: the file is then left with b
    // alone.
    s.set("a", nullptr);
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(fileTable("coins"), json({{"b", 2}}));
}

TEST_P(StoreTest, NoWriteFlagLeavesTheFileUntilTheNextSet) {
    Store s("coins", encrypted());
    s.set("coins", 10);
    // The third argument true changes the table in memory only. The file lacks "gift" until the
    // next ordinary set, which writes the whole table and so carries the postponed value along.
    s.set("gift", 5, true);
    EXPECT_EQ(fileTable("coins"), json({{"coins", 10}}));
    s.set("coins", 15);
    EXPECT_EQ(fileTable("coins"), json({{"coins", 15}, {"gift", 5}}));
}

// Level n is stored at index n - 1 of an array, with nulls for the gaps: level 15 alone gives
// fourteen nulls and then 3. A stored 0 is a real value and must not be mistaken for a gap. For
// levels 3 and 30 the layout is left open and only the values read back are checked.
TEST_P(StoreTest, LevelKeysReadBackWhateverLevelsArePresent) {
    struct Case {
        std::map<int, int> written;
        json fileLayout;
    };
    const std::vector<Case> cases = {
        {{{15, 3}}, json::parse("[null,null,null,null,null,null,null,null,null,null,null,null,null,null,3]")},
        {{{1, 2}, {2, 0}}, json::parse("[2,0]")},
        {{{3, 1}, {30, 3}}, nullptr},
    };
    for (const auto& c : cases) {
        // Without this, the store would load the previous case's levels and mix them into this
        // one.
        removeFileIfAny("level_stars");
        {
            Store s("level_stars", encrypted());
            for (auto [level, stars] : c.written) s.set(level, stars);
        }
        if (!c.fileLayout.is_null()) {
            EXPECT_EQ(fileTable("level_stars"), c.fileLayout);
        }
        Store back("level_stars", encrypted());
        std::map<int, json> expected(c.written.begin(), c.written.end());
        // The filling nulls must not show up as levels, so the map holds exactly what was written.
        EXPECT_EQ(back.levels(), expected);
        // Runs one past 30, the highest level written in these cases, so gaps and a level beyond
        // the end are both expected to read as null.
        for (int level = 1; level <= 31; ++level) {
            auto it = c.written.find(level);
            EXPECT_EQ(back.get(level), it == c.written.end() ? json() : json(it->second)) << "level " << level;
        }
    }
}

TEST_P(StoreTest, MissingOrUndecodableFileGivesAnEmptyStore) {
    // The entries include valid JSON that is not a table, such as 42, a text and null, as well as
    // broken JSON and bytes that are not UTF-8. The last is well-formed but nested 200,000 deep,
    // and it too must give an empty store.
    const std::vector<std::string> contents = {"",
                                               "{",
                                               "not json at all",
                                               "42",
                                               "\"text\"",
                                               "null",
                                               std::string("\x00\x01\x02", 3),
                                               "eyJhIjoxfQ",
                                               "{\"a\":\"\xff\xfe\"}",
                                               std::string(200000, '[') + std::string(200000, ']')};
    for (const auto& text : contents) {
        // In the scrambled run the bad text is itself properly scrambled, so the layer around it
        // decodes and the store has to cope with the content inside.
        writeDoc("bad", encrypted() ? base64::encodeEncrypt(text) : text);
        Store s("bad", encrypted());
        EXPECT_TRUE(s.data().empty()) << text.substr(0, 40);
        EXPECT_EQ(s.get("a", 7), 7);
    }
    Store none("never_written", encrypted());
    EXPECT_TRUE(none.data().empty());
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, StoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "scrambled" : "plain"; });

TEST_F(ShellTest, PlainFileIsTheJsonOfTheTableAndNothingElse) {
    Store s("settings", false);
    s.set("soundKey", false);
    s.set("appOpens", 2);
    EXPECT_EQ(json::parse(readDoc("settings")), json({{"soundKey", false}, {"appOpens", 2}}));
    EXPECT_EQ(readDoc("settings").find('\n'), std::string::npos);
}

TEST_F(ShellTest, ScrambledFileIsTheScrambledJsonWithoutLineBreaks) {
    Store s("level_stars", true);
    s.set(1, 3);
    s.set(2, 1);
    std::string file = readDoc("level_stars");
    EXPECT_EQ(file.find('\n'), std::string::npos);
    EXPECT_EQ(base64::decodeEncrypt(file), "[3,1]");
    // The 5 bytes of "[3,1]" make 8 Base64 characters. The default positions begin 4, 9, so only
    // the first is reached and one letter is added.
    EXPECT_EQ(file.size(), base64::encode("[3,1]").size() + 1);  // 8 characters reach one position
}

TEST_F(ShellTest, JsonOfEveryLengthRoundTripsThroughAScrambledStore) {
    // texts of {"k":"…"} from 8 to 108 characters: their Base64 passes every position
    for (size_t n = 0; n <= 100; ++n) {
        json table = {{"k", std::string(n, 'x')}};
        {
            Store s("gc", true);
            s.set("k", table["k"]);
        }
        Store back("gc", true);
        // Compares the whole table, so a leftover from the previous, shorter value would show as
        // well.
        EXPECT_EQ(back.data(), table) << "value length " << n;
    }
}

TEST_F(ShellTest, CorruptedScrambledFileGivesAnEmptyStoreAndIsKeptAside) {
    {
        Store s("level_stars", true);
        for (int level = 1; level <= 20; ++level) s.set(level, level % 4);
    }
    std::string good = readDoc("level_stars");
    auto positions = base64::defaultPositions();
    std::string broken = good;
    // Each inserted letter shifts the later ones by one, so the third stands at its position plus
    // the two before it: 17 + 2 = 19.
    broken.erase(size_t(positions[2]) + 2, 1);  // the third inserted letter
    writeDoc("level_stars", broken);

    Store s("level_stars", true);
    EXPECT_TRUE(s.data().empty());
    // The damaged text is kept exactly as it was found, in a file beside the store, before any new
    // write can replace it.
    EXPECT_EQ(readDoc("level_stars.unreadable"), broken);
    s.set(15, 3);  // the next write replaces the bad file
    EXPECT_EQ(Store("level_stars", true).levels(), (std::map<int, json>{{15, 3}}));
}

TEST_F(ShellTest, AKeptCopyIsNeverReplacedWhenTheStoreIsDamagedAgain) {
    // Five damaged files in turn: each kept under a name of its own, the first one untouched.
    for (int i = 1; i <= 5; ++i) {
        writeDoc("level_stars", "damaged " + std::to_string(i));
        Store s("level_stars", true);
        EXPECT_TRUE(s.data().empty());
        s.set(1, 3);
        EXPECT_EQ(Store("level_stars", true).levels(), (std::map<int, json>{{1, 3}}));
    }
    // The first copy takes the plain ".unreadable" name and later ones add a number from 2 to 5,
    // which makes five names in all.
    EXPECT_EQ(readDoc("level_stars.unreadable"), "damaged 1");
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(readDoc("level_stars.unreadable." + std::to_string(i)), "damaged " + std::to_string(i));
    // Every name taken: the sixth damaged file is left as it is rather than lost.
    writeDoc("level_stars", "damaged 6");
    Store s("level_stars", true);
    // With no name left for a copy, this set must not reach the file, because writing would
    // destroy the only remaining text of the sixth damaged file.
    s.set(1, 2);
    EXPECT_EQ(readDoc("level_stars"), "damaged 6");
    EXPECT_EQ(readDoc("level_stars.unreadable"), "damaged 1");
}

TEST_F(ShellTest, WithoutDocumentsDirectoryWritesDoNothingAndValuesStay) {
    app_context::set({&clock, &profile, &audio, ""});
    eng::dirs().docs.clear();
    Store s("settings", false);
    // With no directory the value still goes into memory, and only save() reports, by returning
    // false, that nothing was written.
    s.set("soundKey", false);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.get("soundKey"), false);
}

TEST_F(ShellTest, HugeWholeNumberKeysStayAnObject) {
    Store s("clues_stats_file", false);
    s.set("1", "a");
    s.set("99999999", "b");  // an array would need a hundred million nulls
    EXPECT_TRUE(docJson("clues_stats_file").is_object());
    Store back("clues_stats_file", false);
    // The entry was stored under the text "1" and is found with the number 1, so both spellings
    // name the same key even when the table is kept as an object.
    EXPECT_EQ(back.get(1), "a");
    EXPECT_EQ(back.get("99999999"), "b");
}

}  // namespace
