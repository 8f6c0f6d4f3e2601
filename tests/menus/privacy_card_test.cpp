// The privacy card behind "الخصوصية" of the settings' second card: it shows the stored switches,
// "حفظ" stores them (the ad layer and analytics see them at once), closing or Back leaves them.
#include "menu_env.h"
#include "privacy/consent.h"
#include "scenes/menus/privacyDialog.h"

using menutest::MenuTest;

namespace {

class PrivacyCardTest : public MenuTest {
protected:
    void openCard() {
        privacyDialog::install();  // as start-up does
        ASSERT_EQ(run("tapName mainMenu.settings"), "");
        wait(500);
        ASSERT_EQ(run("tapName settings.more"), "");
        wait(500);
        ASSERT_EQ(run("tapName settings.privacy.open"), "");
        wait(500);
    }
};

}  // namespace

TEST_F(PrivacyCardTest, SaveStoresBothSwitchesAndCloseOrBackLeavesThem) {
    start();
    wait(3000);
    openCard();
    auto view = dump()["privacyView"];
    ASSERT_TRUE(view.is_object());
    EXPECT_EQ(view["firstStart"], false);
    EXPECT_EQ(view["personalisedAds"], true) << "the stored choice";
    EXPECT_EQ(view["analytics"], true);

    // Changed, then closed: nothing stored.
    ASSERT_EQ(run("tapName privacy.ads"), "");
    EXPECT_EQ(dump()["privacyView"]["personalisedAds"], false);
    ASSERT_EQ(run("tapName privacy.close"), "");
    wait(100);
    EXPECT_TRUE(dump()["privacyView"].is_null());
    EXPECT_TRUE(privacy::personalisedAds());

    // Changed, then Back: nothing stored, and the second card is still there.
    ASSERT_EQ(run("tapName settings.privacy.open"), "");
    wait(500);
    ASSERT_EQ(run("tapName privacy.analytics"), "");
    back();
    wait(100);
    EXPECT_TRUE(privacy::analytics());
    EXPECT_EQ(overlay(), "popup_settings");
    EXPECT_TRUE(hasText("الخصوصية")) << "the second card's row";

    // Changed and saved: stored, and the next opening shows it.
    ASSERT_EQ(run("tapName settings.privacy.open"), "");
    wait(500);
    ASSERT_EQ(run("tapName privacy.ads"), "");
    ASSERT_EQ(run("tapName privacy.save"), "");
    wait(100);
    EXPECT_FALSE(privacy::personalisedAds());
    EXPECT_TRUE(privacy::analytics());
    EXPECT_FALSE(dump()["privacy"]["personalisedAds"].get<bool>());
    ASSERT_EQ(run("tapName settings.privacy.open"), "");
    wait(500);
    EXPECT_EQ(dump()["privacyView"]["personalisedAds"], false);
}
