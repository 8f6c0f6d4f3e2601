// The game binary as a player starts it: the promotions are there from start-up.
#include <gtest/gtest.h>
#include "../support/game_player.h"

// The stored promosShown of 2 lies below promoUpdates=3, so a promotion is due and the logo
// carries its badge; tapping the logo opens it and raises the count to 3, which leaves nothing due
// at the second start.
TEST(PromoBinary, TheMenuShowsTheLogoWithItsBadgeCardAndPromotion) {
    testsupport::Player p;
    ASSERT_TRUE(eng::writeFileAtomic((p.docs() / "settings").string(), R"({"promosShown": 2})"));
    // The script names only @menu; the state under "end" is the one left once the script has run
    // out, here with the popup open.
    auto d = p.play(
        "--set promoUpdates=3 --set 'promoType=\"text\"' --set 'promoContent=\"خبر من وردانة\"' "
        "--set promoShowHeader=true --seed 4",
        "wait 1700\ndump @menu\nwait 1800\ntapName promo.logo\nwait 400\n");
    ASSERT_TRUE(d["menu"].is_object());
    auto promo = d["menu"]["promo"];
    EXPECT_TRUE(promo["logo"]["badge"]);
    EXPECT_EQ(promo["headerCard"]["text"], "خبر من وردانة");
    EXPECT_FALSE(promo["tileGame"].is_null()) << "the built-in list gives the tile a game";
    EXPECT_EQ(d["end"]["popup"]["title"], "أخبار وردانة");
    EXPECT_EQ(d["end"]["promo"]["promotion"]["kind"], "text");
    EXPECT_EQ(d["end"]["promo"]["promosShown"], 3);
    EXPECT_FALSE(d["end"]["promo"]["logo"]["shown"]);
    // Kept for the next start: nothing due, no card.
    d = p.play("--set promoUpdates=3 --set 'promoType=\"text\"' --set promoShowHeader=true", "wait 1700\n");
    EXPECT_FALSE(d["end"]["promo"]["logo"]["badge"]);
    EXPECT_TRUE(d["end"]["promo"]["headerCard"].is_null());
}
