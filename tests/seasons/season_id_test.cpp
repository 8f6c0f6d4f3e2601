/*
 * Checks which strings count as season ids, and that setting the active season ignores the others.
 * The active season outlives a test, so the first test puts the shipped id back for those that
 * follow.
 */
#include <gtest/gtest.h>
#include "seasons/seasonId.h"

namespace {

TEST(SeasonId, ShippedSeasonIsActiveUntilAnotherIsSet) {
    EXPECT_EQ(seasons::activeSeasonId(), "1448");
    seasons::setActiveSeasonId("1449");
    EXPECT_EQ(seasons::activeSeasonId(), "1449");
    // Not a Hijri year the game knows: the active season stays.
    seasons::setActiveSeasonId("../1450");
    EXPECT_EQ(seasons::activeSeasonId(), "1449");
    seasons::setActiveSeasonId(seasons::kShippedSeasonId);
    EXPECT_EQ(seasons::activeSeasonId(), "1448");
}

TEST(SeasonId, OnlyFourDigitHijriYearsOfTheCalendarAreIds) {
    // 1440 and 1500 are the ends of the accepted range, 1439 and 1501 the years just outside.
    struct Case {
        const char* id;
        bool ok;
    } cases[] = {{"1448", true},  {"1440", true},   {"1500", true},   {"1439", false},  {"1501", false},
                 {"2027", false}, {"", false},      {"144", false},   {"14480", false}, {"14a8", false},
                 {"-448", false}, {" 1448", false}, {"1448/", false}, {"..", false}};
    for (const Case& c : cases) EXPECT_EQ(seasons::isSeasonId(c.id), c.ok) << '"' << c.id << '"';
}

}  // namespace
