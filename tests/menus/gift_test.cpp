// The daily gift panel and the daily-opening check that shows it.
#include "app/dailyOpening.h"
#include "engine/display/stage.h"
#include "menu_env.h"
#include "scenes/menus/dailyGift.h"
#include "store/coinsManager.h"

using menutest::MenuTest;

namespace {

// The picture of gift box i, and whether it grew.
struct Box {
    // Empty when the box was not found or its first child is not an image.
    std::string picture;
    // 1.05 for today's box once it has grown, 1 for the other two, 0 when no box was found.
    float scale;
};
// Looks in the stage's top layer rather than in the current scene, and expects the picture to be
// the box group's first child. A missing box gives an empty picture and scale 0, so the caller's
// expectations fail instead of dereferencing null.
Box box(eng::Engine& e, int i) {
    auto g = std::dynamic_pointer_cast<eng::Group>(e.stage().top().find("dailyGift.box" + std::to_string(i)));
    if (!g) return {"", 0};
    auto img = std::dynamic_pointer_cast<eng::Image>(g->child(0));
    return {img ? img->path() : "", g->xScale};
}

}  // namespace

TEST_F(MenuTest, TodaysBoxIsHighlighted) {
    for (int n : {1, 3}) {
        start(menutest::Launch(), "demo");
        dailyGift::showGift(n);
        // Long enough for the 400 ms entrance to end and for today's box to reach its full size.
        wait(1000);
        ASSERT_TRUE(dailyGift::shown());
        for (int i = 1; i <= 3; ++i) {
            Box b = box(*engine, i);
            EXPECT_EQ(b.picture, i == n ? "res/ui/dialog_gift_button.png" : "res/ui/dialog_gift_button_down.png")
                << n << " " << i;
            EXPECT_FLOAT_EQ(b.scale, i == n ? 1.05f : 1.f) << n << " " << i;
            EXPECT_TRUE(hasText("يــوم " + std::to_string(i)));
            EXPECT_TRUE(hasText(std::to_string(i) + " x "));
        }
        EXPECT_TRUE(hasText(" مساعدة"));
        EXPECT_TRUE(hasText("الجائزة اليومية"));
        EXPECT_TRUE(hasText("عُد غداً لتحصل على المزيد"));
    }
}

TEST_F(MenuTest, ThePanelComesDownIntoPlaceAtTwoFifthsOfTheScreen) {
    start(menutest::Launch(), "demo");
    const int n = 2;
    dailyGift::showGift(n);
    // The expected places are worked out from the running device's own content size, so no pixel
    // position is fixed here.
    const auto content = dump()["content"];
    const float W = content["width"], H = content["height"];
    // With W = 800, p is 760, b is 200, hb about 207.3, gap about 33.3 and band about 50.9.
    const float p = 0.95f * W, b = p / 3.8f, hb = b * 228 / 220, gap = b / 6, band = 0.2543859649122807f * b;
    // Half-way through its 400 ms entrance the panel is 50 above its place and half faded in;
    // today's box has grown by then.
    struct Sample {
        int64_t at;
        float offset, alpha, todayScale;
    };
    int64_t now = 0;
    // Today's box is still expected at scale 1 in the 200 ms sample and at 1.05 by 1000 ms. The
    // times count from showGift, while wait takes a difference: 200 first, then 800.
    for (const Sample& s : {Sample{200, -50, 0.5f, 1}, Sample{1000, 0, 1, 1.05f}}) {
        wait(s.at - now);
        now = s.at;
        auto boxX = [&](int i) { return (W - 2 * gap - 3 * b) / 2 + b / 2 + float(i - 1) * (hb + gap); };
        // A day's label in the middle of its box's cream band.
        auto dayY = [&](int i) { return (i == n ? s.todayScale : 1.f) * (hb - band) / 2; };
        // Centres; y from the panel's centre, which comes to lie at 2/5 of the height.
        struct Place {
            std::string text;
            float x, y;
        };
        const Place places[] = {
            {"الجائزة اليومية", W / 2, -230}, {"عُد غداً لتحصل على المزيد", W / 2, 170}, {"حســـــــــــناً", W / 2, 275},
            {"يــوم 1", boxX(1), dayY(1)},    {"يــوم 2", boxX(2), dayY(2)},           {"يــوم 3", boxX(3), dayY(3)},
        };
        const auto texts = dump()["texts"];
        for (const Place& pl : places) {
            SCOPED_TRACE(pl.text + " at " + std::to_string(now) + " ms");
            // Stays null when the text is not on screen, which the assertion below catches before
            // any field is read.
            nlohmann::json shown;
            for (auto& t : texts)
                if (t["text"] == pl.text) shown = t;
            ASSERT_FALSE(shown.is_null());
            EXPECT_NEAR(shown["x"].get<float>(), pl.x, 0.5);
            EXPECT_NEAR(shown["y"].get<float>(), 0.4f * H + s.offset + pl.y, 0.5);
            EXPECT_NEAR(shown["alpha"].get<float>(), s.alpha, 0.01);
        }
    }
}

TEST_F(MenuTest, TheGiftGoesWithItsButtonOrBack) {
    start(menutest::Launch(), "demo");
    // Both ways of closing run in one launch, so the second pass also shows that the panel can be
    // opened again after it has gone.
    for (bool byBack : {false, true}) {
        dailyGift::showGift(2);
        wait(1000);
        EXPECT_TRUE(bool(navigation::backNavigation().onBack));
        if (byBack) back();
        else ASSERT_EQ(run("tapName dailyGift.ok"), "");
        // The back handler is given up as soon as closing begins, although the panel itself still
        // counts as shown 400 ms later and is gone by 600 ms.
        EXPECT_FALSE(bool(navigation::backNavigation().onBack));
        EXPECT_EQ(scene(), "demo") << "Back went to the panel, not the scene";
        wait(400);
        EXPECT_TRUE(dailyGift::shown());
        wait(200);
        EXPECT_FALSE(dailyGift::shown());
        EXPECT_EQ(engine->stage().top().find("dailyGift.shade"), nullptr);
    }
}

TEST_F(MenuTest, DailyOpeningGivesTheGiftOnANewDay) {
    // 10 January is day 10 of the year; the player opened the game on the 9th, the second day running.
    setSettings({{"firstOpen", false}, {"lastOpenedDay", 9}, {"aggregateOpens", 1}});
    start(menutest::Launch(), "demo");
    // update takes a change, not a total, so the difference brings the balance to exactly 5
    // whatever it was before.
    coinsManager::update(5 - coinsManager::coins());
    wait(10);
    dailyOpening::check();
    // The second day running gives two coins: 5 + 2 = 7. The streak count goes from 1 to 2, and
    // the same number picks the highlighted box.
    EXPECT_EQ(coinsManager::coins(), 7);
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 10);
    EXPECT_EQ(app_settings::getInt(app_settings::aggregateOpens), 2);
    EXPECT_TRUE(dailyGift::shown());
    wait(1000);
    EXPECT_EQ(box(*engine, 2).picture, "res/ui/dialog_gift_button.png");
}

TEST_F(MenuTest, DailyOpeningWaitsForTheClock) {
    setSettings({{"firstOpen", false}, {"lastOpenedDay", 4}, {"aggregateOpens", 6}});
    menutest::Launch l;
    l.syncAtStart = false;
    start(l, "demo");
    // The clock of this run has not answered yet: the check waits for it.
    coinsManager::update(-coinsManager::coins());
    dailyOpening::check();
    // The answer does not arrive inside this call: until time passes, the gift and the stored day
    // must stay as they were. The check made earlier then completes by itself, without a second
    // call.
    clock->sync();
    EXPECT_FALSE(dailyGift::shown());
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 4);
    wait(10);
    ASSERT_TRUE(clock->isSynced());
    // The last opening was on day 4 and today is day 10, so the stored streak of 6 is dropped and
    // the gift is that of day one: 0 + 1 = 1.
    EXPECT_EQ(coinsManager::coins(), 1);  // a gap: the streak starts again
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 10);
    EXPECT_EQ(app_settings::getInt(app_settings::aggregateOpens), 1);
    EXPECT_TRUE(dailyGift::shown());
}

TEST_F(MenuTest, DailyOpeningIsSkippedWithEnoughCoins) {
    setSettings({{"firstOpen", false}, {"lastOpenedDay", 9}, {"aggregateOpens", 2}});
    start(menutest::Launch(), "demo");
    wait(10);
    coinsManager::update(20 - coinsManager::coins());
    dailyOpening::check();
    EXPECT_EQ(coinsManager::coins(), 20);
    // The skipped check does not record the day either: 9 stays stored although today is day 10.
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 9);
    EXPECT_FALSE(dailyGift::shown());
}

TEST_F(MenuTest, DailyOpeningOnAFreshInstallOnlyRemembersTheDay) {
    start(menutest::Launch(), "demo");
    wait(10);
    EXPECT_EQ(coinsManager::coins(), coinsManager::kWelcomeGrant);
    dailyOpening::check();
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 10);
    // The first check stores the day but counts no streak and adds nothing to the welcome coins.
    EXPECT_EQ(app_settings::getInt(app_settings::aggregateOpens), 0);
    EXPECT_FALSE(dailyGift::shown());
    EXPECT_EQ(coinsManager::coins(), coinsManager::kWelcomeGrant);
    // Once more the same day: nothing.
    app_settings::set(app_settings::aggregateOpens, 3);
    dailyOpening::check();
    EXPECT_EQ(app_settings::getInt(app_settings::aggregateOpens), 3);
}

// Each day's label stands in the middle of its box's cream band, below the gold divider.
TEST_F(MenuTest, TheDayLabelsSitInTheMiddleOfTheirBand) {
    for (const char* device : {"iphone8", "ipad", "android-small"}) {
        SCOPED_TRACE(device);
        menutest::Launch l;
        l.device = device;
        start(l, "demo");
        dailyGift::showGift(2);
        wait(1500);
        const nlohmann::json texts = dump()["texts"];
        for (int i = 1; i <= 3; ++i) {
            auto g = std::dynamic_pointer_cast<eng::Group>(
                engine->stage().top().find("dailyGift.box" + std::to_string(i)));
            ASSERT_TRUE(g);
            const eng::RectF art = g->child(0)->contentBounds();
            // The band is a share of the picture's width, not its height, measured up from the
            // lower edge. A picture 200 wide and 207.3 high with its top at 400 ends at 607.3, and
            // the band's middle is about 25.4 higher, near 581.9.
            const float bandCentre = art.y + art.h - 0.2544f * art.w / 2;
            // Without this flag a label that is missing altogether would pass, since the position
            // is compared only for texts that match.
            bool seen = false;
            for (auto& t : texts) {
                if (t["text"] != "يــوم " + std::to_string(i)) continue;
                seen = true;
                EXPECT_NEAR(t["y"].get<float>(), bandCentre, 3) << i;
            }
            EXPECT_TRUE(seen) << i;
        }
    }
}
