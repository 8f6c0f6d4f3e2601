// The menus' rules on their own: the opening streak, open days, star bands, the follow-up of a
// showing, the moon of a day and the layout grid.
#include <gtest/gtest.h>
#include "app/dailyOpening.h"
#include "scenes/menus/levelsRules.h"
#include "scenes/menus/moonView.h"
#include "scenes/menus/scene_levels.h"
#include "scenes/menus/scene_main_menu.h"

using levelsRules::FollowUp;

// The first two arguments are days of the year, the third is the streak so far. A streak goes on
// when today is last plus one, or when day 1 follows 365; day 1 after 366 starts again at 1, just
// as a gap does. The gift equals the new streak but stops at 3: a streak of 3 grows to 4 while the
// gift stays 3.
TEST(DailyOpening, StreakAndGift) {
    struct Case {
        const char* label;
        int today, last, streak;
        bool store;
        int gift, after;
    } cases[] = {
        {"first opening ever", 100, 0, 0, true, 0, 0},
        {"the day after an opening day", 101, 100, 0, true, 1, 1},
        {"second day running", 102, 101, 1, true, 2, 2},
        {"third day running", 103, 102, 2, true, 3, 3},
        {"fourth day running", 104, 103, 3, true, 3, 4},
        {"after a gap", 105, 103, 4, true, 1, 1},
        {"again the same day", 103, 103, 2, false, 0, 0},
        {"31 December to 1 January", 1, 365, 1, true, 2, 2},
        {"a leap year's last day to 1 January", 1, 366, 2, true, 1, 1},
        {"a stored day from nowhere", 10, 5000, 7, true, 1, 1},
    };
    for (const Case& c : cases) {
        auto o = dailyOpening::judge(c.today, c.last, c.streak);
        EXPECT_EQ(o.store, c.store) << c.label;
        EXPECT_EQ(o.gift, c.gift) << c.label;
        // When nothing is to be stored the returned streak is left unchecked, so the 0 in the
        // same-day row is only a filler.
        if (c.store) {
            EXPECT_EQ(o.streak, c.after) << c.label;
        }
    }
}

// With the first value true the second one is the limit: at 5, day 5 is open and day 6 is not.
// With it false the third value decides: 12 opens day 13 but not 14, in spite of the 3498.
TEST(LevelsRules, OpenDays) {
    levelsRules::OpenState ramadan{true, 5, 0, false, false};
    levelsRules::OpenState normal{false, 3498, 12, false, false};
    levelsRules::OpenState before{true, -3, 0, false, false};
    // This state and the all-open one copy the state before Ramadan and turn on a single switch,
    // so a day that opens owes it to that switch alone.
    levelsRules::OpenState review = before;
    review.reviewWindow = true;
    levelsRules::OpenState all = before;
    all.allOpen = true;
    // An absent day keeps even day 1 closed in this mode, although the third value is 30.
    levelsRules::OpenState noDay{true, std::nullopt, 30, false, false};
    struct Case {
        const char* label;
        levelsRules::OpenState s;
        int day;
        bool open;
    } cases[] = {
        {"Ramadan: today", ramadan, 5, true},
        {"Ramadan: tomorrow", ramadan, 6, false},
        {"Ramadan: day 1", ramadan, 1, true},
        {"normal: the next unsolved", normal, 13, true},
        {"normal: beyond", normal, 14, false},
        {"before Ramadan", before, 1, false},
        {"review window: day 1", review, 1, true},
        {"review window: day 2", review, 2, false},
        {"all open", all, 30, true},
        {"no day known", noDay, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(levelsRules::isOpen(c.day, c.s), c.open) << c.label;
}

TEST(LevelsRules, StarBands) {
    // The edges at 10, 20 and 40 are tested from both sides, for example 39 gives band 2 and 40
    // gives band 3. The bands are not equally wide: the second starts after ten more stars, the
    // third after twenty more.
    std::pair<int, int> cases[] = {{0, 0},  {9, 0},  {10, 1}, {19, 1}, {20, 2}, {39, 2},
                                   {40, 3}, {41, 3}, {60, 4}, {80, 5}, {90, 5}};
    for (auto [total, band] : cases) EXPECT_EQ(levelsRules::starsBand(total), band) << total;
}

// Several follow-ups can be due at once but only one is returned, so the order of the checks
// matters: registration comes before the congratulation, and the congratulation before the rating.
TEST(LevelsRules, OneFollowUpPerShowing) {
    auto base = [] {
        levelsRules::ShowingState s;
        s.clockSynced = true;
        return s;
    };
    struct Case {
        const char* label;
        levelsRules::ShowingState s;
        FollowUp expected;
    };
    std::vector<Case> cases;
    // Each case changes a fresh copy of the base state, so no setting leaks into the next case.
    // The parameter is auto because every lambda has a type of its own.
    auto add = [&](const char* label, auto change, FollowUp f) {
        auto s = base();
        change(s);
        cases.push_back({label, s, f});
    };
    add(
        "nothing", [](auto&) {}, FollowUp::None);
    // 41 stars are band 3, above the 1 in starsShared, so a congratulation is due. The next case
    // raises starsShared to 3 and gets nothing: bands are compared, not star totals.
    add(
        "18 to 41 stars",
        [](auto& s) {
            s.totalStars = 41;
            s.starsShared = 1;
        },
        FollowUp::StarsCongratulation);
    add(
        "band already congratulated",
        [](auto& s) {
            s.totalStars = 41;
            s.starsShared = 3;
        },
        FollowUp::None);
    add(
        "no congratulation without the clock",
        [](auto& s) {
            s.totalStars = 41;
            s.clockSynced = false;
        },
        FollowUp::None);
    // 90 stars would also earn a congratulation. This case leaves showReg4Prize at its default;
    // the following one sets it to false, and then the congratulation comes through.
    add(
        "registration before all",
        [](auto& s) {
            s.totalStars = 90;
            s.maxSolved = 9;
        },
        FollowUp::Registration);
    add(
        "registered: congratulation",
        [](auto& s) {
            s.totalStars = 90;
            s.showReg4Prize = false;
        },
        FollowUp::StarsCongratulation);
    // The last count asked at is compared with the present one: 6 allows a question at 9, while 9
    // in the next case blocks it.
    add(
        "rating at 9 after 6",
        [](auto& s) {
            s.maxSolved = 9;
            s.appRatingAskedOn = 6;
        },
        FollowUp::Rating);
    add(
        "rating asked at 9 already",
        [](auto& s) {
            s.maxSolved = 9;
            s.appRatingAskedOn = 9;
        },
        FollowUp::None);
    add(
        "rating at 3", [](auto& s) { s.maxSolved = 3; }, FollowUp::Rating);
    add(
        "no rating at 4", [](auto& s) { s.maxSolved = 4; }, FollowUp::None);
    // 12 is a multiple of 3 like 3 and 9, yet it no longer brings the rating question.
    add(
        "no rating at 12", [](auto& s) { s.maxSolved = 12; }, FollowUp::None);
    add(
        "congratulation before rating",
        [](auto& s) {
            s.maxSolved = 6;
            s.totalStars = 12;
        },
        FollowUp::StarsCongratulation);
    add(
        "offer at 10", [](auto& s) { s.maxSolved = 10; }, FollowUp::RegularEdition);
    add(
        "offer at 20",
        [](auto& s) {
            s.maxSolved = 20;
            s.regNasmaAsked = 10;
        },
        FollowUp::RegularEdition);
    // An offer needs a multiple of 10 above regNasmaAsked. An acceptance leaves 29 there, which
    // silences 20 (20 is below 29) but lets 30 through, as the next case shows.
    add(
        "accepted at 10: not at 20",
        [](auto& s) {
            s.maxSolved = 20;
            s.regNasmaAsked = 29;
        },
        FollowUp::None);
    add(
        "accepted at 10: at 30",
        [](auto& s) {
            s.maxSolved = 30;
            s.regNasmaAsked = 29;
        },
        FollowUp::RegularEdition);
    add(
        "no offer at 25", [](auto& s) { s.maxSolved = 25; }, FollowUp::None);
    add(
        "no offer at 30 twice",
        [](auto& s) {
            s.maxSolved = 30;
            s.regNasmaAsked = 30;
        },
        FollowUp::None);
    // 0 is a multiple of both 3 and 10, so it must be ruled out explicitly; the -3 makes sure that
    // an earlier question is not what blocks the rating.
    add(
        "nothing at 0",
        [](auto& s) {
            s.maxSolved = 0;
            s.appRatingAskedOn = -3;
        },
        FollowUp::None);
    for (const Case& c : cases) EXPECT_EQ(levelsRules::followUp(c.s), c.expected) << c.label;
}

// The second half of the month reuses the pictures of the first, turned by 180 degrees: day d from
// 16 on takes picture 31 - d, so 16 takes 15 and 30 takes 1. Days outside 1 to 30 have an empty
// path but still get a rotation.
TEST(MoonView, PhaseAndTurn) {
    struct Case {
        int day;
        std::string image;
        float rotation;
    } cases[] = {
        {1, "res/ui/moon/moon_day1.png", 5},
        {15, "res/ui/moon/moon_day15.png", 5},
        {16, "res/ui/moon/moon_day15.png", 180},
        {30, "res/ui/moon/moon_day1.png", 180},
        {0, "", 5},
        {31, "", 180},
        {-5, "", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moonView::phaseImage(c.day), c.image) << c.day;
        EXPECT_EQ(moonView::rotationOf(c.day), c.rotation) << c.day;
    }
}

// Days 1 to 30 are kept as they are. From 0 down to -30 the day is 30 more (-3 gives 27) with the
// other month's name, and the lower values tested are 60 more (-45 gives 15) with the bare number
// as caption. 31 has no caption at all.
TEST(MainMenu, MoonOfTheDayAndCaption) {
    struct Case {
        int ramadanDay;
        int day;
        const char* caption;  // nullptr: none
    } cases[] = {
        {5, 5, "5 رمضان "},   {30, 30, "30 رمضان "}, {31, 31, nullptr}, {-3, 27, "27 شعبان "},
        {-30, 0, "0 شعبان "}, {-45, 15, "15"},       {-31, 29, "29"},   {0, 30, "30 شعبان "},
    };
    for (const Case& c : cases) {
        auto m = scene_main_menu::moonDayOf(c.ramadanDay);
        EXPECT_EQ(m.day, c.day) << c.ramadanDay;
        EXPECT_EQ(m.caption, c.caption != nullptr) << c.ramadanDay;
        if (c.caption) {
            // The match is exact, including the space that ends the captions with a month name.
            EXPECT_EQ(m.captionText(), c.caption) << c.ramadanDay;
        }
    }
}

TEST(MainMenu, AWideScreenHasThePhonesRowsAndSpreadsItsColumns) {
    // A tablet's content (1067 x 1422) beside a phone's as high.
    scene_main_menu::LayoutGrid tall(800, 1422), wide(1067, 1422), inset(800, 1732, 94, 72.5f);
    EXPECT_FALSE(tall.wide);
    EXPECT_TRUE(wide.wide);
    EXPECT_FLOAT_EQ(tall.margin, 34);
    EXPECT_FLOAT_EQ(tall.spacing, 12);
    // Six tiles share what two margins of 34 and five gaps of 12 leave of the width: 672 / 6 =
    // 112.
    EXPECT_FLOAT_EQ(tall.tile, (800 - 68 - 60) / 6.f);
    const float T = tall.tile, S = tall.spacing;
    EXPECT_FLOAT_EQ(tall.x(1), 34 + T / 2);
    EXPECT_FLOAT_EQ(tall.x(6), 800 - 34 - T / 2);
    using A = scene_main_menu::LayoutGrid::Anchor;
    // Rows are counted upwards from the bottom anchor and y is a tile's centre: 1422 - 34 - 168 -
    // 12 = 1208 for the second row.
    EXPECT_FLOAT_EQ(tall.y(2, A::Bottom), 1422 - 34 - 1.5f * T - S);
    // The wide grid takes its tile size from the phone's layout of the same height, not from its
    // own width; the extra width goes into the gaps between columns.
    EXPECT_NEAR(wide.tile, T, 0.01f);
    for (float r : {1.f, 2.f, 2.5f, 4.f})
        for (A a : {A::Top, A::Bottom}) EXPECT_NEAR(wide.y(r, a), tall.y(r, a), 0.01f) << r;
    // The bottom row whole on the screen, the columns to both edges.
    EXPECT_LE(wide.y(1, A::Bottom) + wide.tile / 2, 1422 - 30);
    // The free space left of the first column equals that right of the last one.
    EXPECT_NEAR(wide.x(1) - wide.tile / 2, 1067 - (wide.x(6) + wide.tile / 2), 0.01f);
    EXPECT_GT(wide.columnSpacing, S);
    // The insets hold the rows away from the notch and the home indicator.
    EXPECT_FLOAT_EQ(inset.y(1, A::Top), 94 + tall.y(1, A::Top));
    EXPECT_FLOAT_EQ(inset.y(1, A::Bottom), 1732 - 72.5f - 34 - T / 2);
}

// The argument is in seconds. The time text holds only what is left after whole days, so the two
// days in the first value do not turn into 53 hours.
TEST(DaysScene, CountdownTexts) {
    EXPECT_EQ(scene_levels::countdownDays(2 * 86400 + 3600 * 5 + 7), "2  أيام");
    EXPECT_EQ(scene_levels::countdownTime(2 * 86400 + 3600 * 5 + 60 * 4 + 7), "05:04:07");
    EXPECT_EQ(scene_levels::countdownDays(59), "0  أيام");
    EXPECT_EQ(scene_levels::countdownTime(59), "00:00:59");
}
