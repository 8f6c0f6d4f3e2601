// What "بياناتي" makes of the server's answers, damaged ones included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "scenes/menus/myDataCard.h"

using nlohmann::json;

namespace {

// Returns the value of the first line with this label. A missing line gives "<absent>", which
// equals none of the expected numbers, so the comparison fails with both values printed.
std::string value(const myDataCard::Lines& lines, const std::string& label) {
    for (auto& [l, v] : lines)
        if (l == label) return v;
    return "<absent>";
}

}  // namespace

TEST(MyData, ProgressCountsStarsLevelsBalanceAndPurchasesOfEverySeason) {
    // The balance starts at 10 and the ledger's amounts are added: 10 + 50 - 4 = 56, while 10 - 30
    // is floored to 0. Stars add up over the seasons: 3 + 0 + 2 and 1 + 3 make 9, and the four
    // levels with at least one star count as solved. A season's stars may be an object keyed by
    // level or an array whose index is the level.
    struct Case {
        const char* why;
        json data;
        std::string stars, levels, balance, purchases;
    } cases[] = {
        {"nothing saved", json(), "0", "0", "10", "0"},
        {"two seasons, a level without stars, the level-0 slot of the file layout",
         {{"seasons",
           {{"1447", {{"level_stars", {{"1", 3}, {"2", 0}, {"3", 2}}}}},
            {"1448", {{"level_stars", json::array({nullptr, 1, 3})}}}}},
          {"ledger", json::array({{{"id", "a"}, {"amount", 50}, {"why", "purchase"}},
                                  {{"id", "b"}, {"amount", -4}, {"why", "hint"}}})}},
         "9",
         "4",
         "56",
         "1"},
        {"spent below nothing: floored",
         {{"ledger", json::array({{{"id", "a"}, {"amount", -30}}})}},
         "0",
         "0",
         "0",
         "0"},
        {"wrong kinds everywhere",
         {{"seasons", {{"1448", {{"level_stars", {{"1", "3"}, {"x", 3}, {"-2", 3}}}}}, {"bad", 5}}},
          {"ledger", json::array({5, {{"amount", 2.5}}, {{"amount", "9"}}})}},
         "0",
         "0",
         "10",
         "0"},
        {"seasons not an object", {{"seasons", json::array({1, 2})}, {"ledger", "x"}}, "0", "0", "10", "0"},
    };
    // Entries of the wrong kind are skipped one by one without an error, so the expected values
    // fall back to those of "nothing saved".
    for (auto& c : cases) {
        auto lines = myDataCard::progressLines(c.data);
        EXPECT_EQ(value(lines, "النجوم"), c.stars) << c.why;
        EXPECT_EQ(value(lines, "المراحل المحلولة"), c.levels) << c.why;
        EXPECT_EQ(value(lines, "المساعدات"), c.balance) << c.why;
        EXPECT_EQ(value(lines, "المشتريات"), c.purchases) << c.why;
    }
}

TEST(MyData, RegistrationShowsTheFieldsTheServerHoldsAndNothingElse) {
    auto lines = myDataCard::registrationLines({{"objectId", "abc"},
                                                {"name", "محمد Ali"},
                                                {"email", "m@example.com"},
                                                {"stars", 90},
                                                {"ACL", {{"u", {{"read", true}}}}},
                                                {"insta", json::array({1})}});
    // The expected list fixes the order too, whatever the record's own. A field of the wrong kind,
    // here the array under insta, keeps its label with an empty value.
    EXPECT_EQ(
        lines,
        (myDataCard::Lines{{"الاسم", "محمد Ali"}, {"البريد", "m@example.com"}, {"الانستغرام", ""}, {"النجوم", "90"}}));
    EXPECT_TRUE(myDataCard::registrationLines(json("not a record")).empty());
}
