// The game binary with its ads: the entrance ad on the way into play, "P1" between clues, Back
// on a card, a network switched off during the run.
#include <gtest/gtest.h>
#include "../support/game_player.h"

namespace {

const std::string kArgs = "--seed 7 --set 'ramadanStart=\"1 March 2025 00:00:01\"' --device iphone8 ";

TEST(AdsBinary, TheEntranceAdShowsOnTheWayIntoPlayAndClosingItLeavesTheDays) {
    testsupport::Player p;
    // The first start ever holds every ad off; the next, ten minutes on, loads the entrance ad.
    ASSERT_FALSE(p.play(kArgs + "--device-time '2025-03-05 12:00:00'", "wait 3000\n").empty());
    auto d = p.play(kArgs + "--device-time '2025-03-05 12:10:00'",
                    "wait 3000\ndump @menu\ntapName mainMenu.play\nwait 1000\ndump @card\nwait 1500\n"
                    "adClose\nwait 2000\n");
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d["menu"]["ads"]["placements"]["enterance"]["status"], "loaded");
    EXPECT_EQ(d["card"]["ads"]["screen"]["kind"], "card");
    EXPECT_EQ(d["card"]["ads"]["screen"]["placement"], "enterance");
    EXPECT_EQ(d["end"]["ads"]["screen"]["kind"], "none");
    EXPECT_EQ(d["end"]["scene"], "scene_levels");
}

TEST(AdsBinary, P1ShowsWhenTheBoardComesBackAndBackClosesOnlyTheCard) {
    testsupport::Player p;
    // The first start holds ads off for two minutes. The right-hand column of day 1 is one
    // word: a swipe over it opens its clue.
    auto d =
        p.play(kArgs + "--device-time '2025-03-05 12:00:00'",
               "wait 160000\ngoto scene_board levelNum=1\nwait 4000\nswipe 725 350 725 567\nwait 2500\ndump @puzzle\n"
               "key back\nwait 1000\ndump @card\nkey back\nwait 1000\ndump @closed\n"
               "adFill admob off\nswipe 725 350 725 567\nwait 2500\nkey back\nwait 1000\n");
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d["puzzle"]["scene"], "scene_puzzle");
    EXPECT_EQ(d["puzzle"]["ads"]["placements"]["P1"]["status"], "loaded");
    EXPECT_EQ(d["puzzle"]["ads"]["banner"]["shown"], true);
    EXPECT_EQ(d["card"]["scene"], "scene_board");
    EXPECT_EQ(d["card"]["ads"]["screen"]["placement"], "P1");
    EXPECT_EQ(d["closed"]["scene"], "scene_board");  // Back closed the card and no more
    EXPECT_EQ(d["closed"]["ads"]["screen"]["kind"], "none");
    // With AdMob switched off nothing loads, and the span since the last ad holds anyway.
    EXPECT_EQ(d["end"]["scene"], "scene_board");
    EXPECT_EQ(d["end"]["ads"]["screen"]["kind"], "none");
    EXPECT_EQ(d["end"]["ads"]["placements"]["P1"]["status"], nullptr);
    EXPECT_EQ(d["end"]["ads"]["banner"]["shown"], true);  // the banner already there stays
}

}  // namespace
