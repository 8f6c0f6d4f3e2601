// How two devices' progress merges, rule by rule, and the recovery code as it is typed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "account/progressMerge.h"
#include "account/recoveryCode.h"

using nlohmann::json;

namespace {

// One merge of two devices' tables; store is the name by which mergeStore picks its rule, and what
// labels a failure.
struct StoreCase {
    const char* what;
    const char* store;
    json a, b, merged;
};

}  // namespace

TEST(ProgressMerge, EachStoreTakesTheUnionOrTheLarger) {
    // Braced pairs that start with a string become a JSON object, while an empty pair of braces
    // would be null, hence json::object(). In the board case "1100" and "0011" join cell by cell
    // to "1111", and solved takes the larger of 1 and 2. For decoys the shorter string wins, two
    // letters over four.
    const StoreCase cases[] = {
        {"stars: the larger per level, levels of both",
         "level_stars",
         {{"1", 3}, {"2", 1}},
         {{"2", 2}, {"4", 3}},
         {{"1", 3}, {"2", 2}, {"4", 3}}},
        {"a damaged star count loses", "level_stars", {{"1", "x"}}, {{"1", 2}}, {{"1", 2}}},
        {"cells filled on either board are filled",
         "puzzles_stats_file",
         {{"p7", {{"content", "1100"}, {"solved", 1}}}},
         {{"p7", {{"content", "0011"}, {"solved", 2}}}},
         {{"p7", {{"content", "1111"}, {"solved", 2}}}}},
        {"a board only one device played",
         "puzzles_stats_file",
         json::object(),
         {{"p9", {{"content", "10"}, {"solved", 1}}}},
         {{"p9", {{"content", "10"}, {"solved", 1}}}}},
        {"fewer decoys left wins", "clues_stats_file", {{"c1", "ابتث"}}, {{"c1", "ab"}}, {{"c1", "ab"}}},
        {"decoys of a clue only one side touched",
         "clues_stats_file",
         {{"c1", "ab"}},
         {{"c2", "x"}},
         {{"c1", "ab"}, {"c2", "x"}}},
        {"paid hints: the larger", "clueHints_Stat", {{"c1", 2}}, {{"c1", 3}, {"c2", 1}}, {{"c1", 3}, {"c2", 1}}},
        {"the level map fills its gaps",
         "level_mapper",
         {{"map", {5, nullptr, 7}}},
         {{"map", {9, 6, 8, 4}}},
         {{"map", {5, 6, 7, 4}}}},
        {"progress counters: the larger",
         progressMerge::kProgress,
         {{"maxSolvedLevelKey", 3}},
         {{"maxSolvedLevelKey", 4}, {"maxOpenedPack", 1}},
         {{"maxSolvedLevelKey", 4}, {"maxOpenedPack", 1}}},
        {"a table that is no table reads as empty", "level_stars", json("junk"), {{"1", 1}}, {{"1", 1}}},
    };
    for (const StoreCase& c : cases) {
        // The level map is left out of the swap because the first side's entries stand: [5, null,
        // 7] with [9, 6, 8, 4] keeps 5 and 7, takes 6 for the null and 4 for the missing end.
        EXPECT_EQ(progressMerge::mergeStore(c.store, c.a, c.b), c.merged) << c.what;
        // Stars, cells, decoys and hints come out the same whichever device merges.
        if (std::string(c.store) != "level_mapper")
            EXPECT_EQ(progressMerge::mergeStore(c.store, c.b, c.a), c.merged) << c.what << " (swapped)";
    }
}

// Nine entries go in and four come out. The gift is in both a and b and the purchase in both b and
// c, so each counts once; the entry without an id, the one with an empty id and the bare string
// are dropped.
TEST(ProgressMerge, LedgersUniteByIdWhateverTheOrder) {
    const json gift = {{"id", "gift:2027-03-02"}, {"amount", 2}, {"atMs", 20}};
    const json buy = {{"id", "purchase:T9"}, {"amount", 50}, {"atMs", 30}};
    const json a = json::array({{{"id", "a:1"}, {"amount", -3}, {"atMs", 10}}, gift});
    const json b = json::array({gift, buy, {{"amount", 99}}, json("junk"), {{"id", ""}, {"amount", 5}}});
    const json c = json::array({buy, {{"id", "c:1"}, {"amount", 1}, {"atMs", 5}}});
    // The two lines differ in grouping and in the order of the sides, so equal results mean
    // devices can sync in any sequence and still agree.
    json ab_c = progressMerge::mergeLedger(progressMerge::mergeLedger(a, b), c);
    json c_ba = progressMerge::mergeLedger(c, progressMerge::mergeLedger(b, a));
    EXPECT_EQ(ab_c, c_ba);
    std::vector<std::string> ids;
    for (auto& e : ab_c) ids.push_back(e["id"]);
    // The order is by atMs, 5, 10, 20, 30, and not by id or by side.
    EXPECT_EQ(ids, (std::vector<std::string>{"c:1", "a:1", "gift:2027-03-02", "purchase:T9"}));
}

// The later day's record wins whole: day 61 with 4 opens beats day 60 with 9, and the 9 is not
// carried over. Day numbers restart each year, so 1 beats 365. A day that is no number loses to a
// real one.
TEST(ProgressMerge, TheDailyGiftKeysOfTheLaterDay) {
    struct Case {
        json a, b, merged;
    } cases[] = {
        {{{"lastOpenedDay", 60}, {"aggregateOpens", 3}},
         {{"lastOpenedDay", 61}, {"aggregateOpens", 1}},
         {{"lastOpenedDay", 61}, {"aggregateOpens", 1}}},
        {{{"lastOpenedDay", 61}, {"aggregateOpens", 4}},
         {{"lastOpenedDay", 60}, {"aggregateOpens", 9}},
         {{"lastOpenedDay", 61}, {"aggregateOpens", 4}}},
        // The 1st of January comes after the 31st of December.
        {{{"lastOpenedDay", 365}, {"aggregateOpens", 5}},
         {{"lastOpenedDay", 1}, {"aggregateOpens", 6}},
         {{"lastOpenedDay", 1}, {"aggregateOpens", 6}}},
        {json::object(), {{"lastOpenedDay", 7}, {"aggregateOpens", 1}}, {{"lastOpenedDay", 7}, {"aggregateOpens", 1}}},
        {{{"lastOpenedDay", "x"}}, {{"lastOpenedDay", 7}}, {{"lastOpenedDay", 7}}},
    };
    for (const Case& c : cases) {
        // Both orders are checked, as either device may be the one that merges.
        EXPECT_EQ(progressMerge::mergeDaily(c.a, c.b), c.merged) << c.a.dump() << " " << c.b.dump();
        EXPECT_EQ(progressMerge::mergeDaily(c.b, c.a), c.merged) << c.b.dump() << " " << c.a.dump();
    }
}

// Season 1448 is on both sides and its stars are merged level by level; 1447 is only in b and is
// kept as it is. A ledger that is no array counts as empty, so a's single entry remains, and the
// daily record comes from the one side that has it.
TEST(ProgressMerge, WholeRecordsKeepEverySeasonAndAcceptNoRecord) {
    const json a = {{"seasons", {{"1448", {{"level_stars", {{"1", 3}}}}}}},
                    {"ledger", json::array({{{"id", "a:1"}, {"amount", 1}, {"atMs", 1}}})}};
    const json b = {{"seasons", {{"1447", {{"level_stars", {{"9", 2}}}}}, {"1448", {{"level_stars", {{"2", 1}}}}}}},
                    {"ledger", "junk"},
                    {"daily", {{"lastOpenedDay", 4}, {"aggregateOpens", 1}}}};
    json m = progressMerge::merge(a, b);
    EXPECT_EQ(m["seasons"]["1448"]["level_stars"], json({{"1", 3}, {"2", 1}}));
    EXPECT_EQ(m["seasons"]["1447"]["level_stars"], json({{"9", 2}}));
    EXPECT_EQ(m["ledger"].size(), 1u);
    EXPECT_EQ(m["daily"]["lastOpenedDay"], 4);
    // null stands for a side with no record yet; it must give the same result from either side and
    // lose none of a's seasons.
    EXPECT_EQ(progressMerge::merge(a, nullptr), progressMerge::merge(nullptr, a));
    EXPECT_EQ(progressMerge::merge(a, nullptr)["seasons"], a["seasons"]);
}

// Case, spaces, tabs, line ends and dashes don't matter, but exactly 24 letters of the alphabet
// must remain. A look-alike is refused and not turned into the letter it resembles, so 0 is not
// read as O.
TEST(RecoveryCode, TypedCodesAreReadWithoutTheirDashesAndConfusableLettersAreRefused) {
    const std::string code = "UN2W7B64QE2SJEZ9NZBSA64R";
    EXPECT_EQ(recoveryCode::grouped(code), "UN2W-7B64-QE2S-JEZ9-NZBS-A64R");
    // The entry with a zero byte needs its length of 5 spelled out, or the string would end at the
    // zero. It holds all 24 right letters, so the zero byte alone is what gets it refused.
    struct Case {
        std::string typed;
        std::optional<std::string> read;
    } cases[] = {
        {"UN2W-7B64-QE2S-JEZ9-NZBS-A64R", code},
        {"un2w 7b64 qe2s\tjez9 nzbs a64r\n", code},
        {"UN2W-7B64-QE2S-JEZ9-NZBS-A64", std::nullopt},    // one short
        {"UN2W-7B64-QE2S-JEZ9-NZBS-A64RR", std::nullopt},  // one too many
        {"0N2W-7B64-QE2S-JEZ9-NZBS-A64R", std::nullopt},   // 0 is never drawn
        {"ON2W-7B64-QE2S-JEZ9-NZBS-A64R", std::nullopt},
        {"IN2W-7B64-QE2S-JEZ9-NZBS-A64R", std::nullopt},
        {"LN2W-7B64-QE2S-JEZ9-NZBS-A64R", std::nullopt},
        {"1N2W-7B64-QE2S-JEZ9-NZBS-A64R", std::nullopt},
        {"رمز", std::nullopt},
        {std::string("UN2W\0", 5) + "7B64QE2SJEZ9NZBSA64R", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(recoveryCode::normalised(c.typed), c.read) << c.typed;
    // The refusals above rest on these five being absent from the alphabet; adding one would make
    // codes that are easily mistyped.
    for (const char* letter : {"0", "O", "1", "I", "L"})
        EXPECT_EQ(std::string(recoveryCode::kAlphabet).find(letter), std::string::npos) << letter;
}
