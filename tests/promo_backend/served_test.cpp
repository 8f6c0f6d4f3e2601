// The promotion pictures the local backend serves, fetched by the game as the seeded configuration
// points at them: the games' icons and the image promotion.
#include "engine/core/source_dir.h"
#include "../promo/promo_env.h"
#include "../support/backend_env.h"

using promotest::PromoTest;

class ServedTest : public PromoTest {
protected:
    // Loaded while the fixture is built, so it is ready for SetUp(), where a failed ASSERT keeps
    // the test body from running and prints the reason.
    testsupport::BackendEnv env = testsupport::loadBackendEnv();
    void SetUp() override {
        PromoTest::SetUp();
        ASSERT_TRUE(env.ok()) << env.why;
    }
    // A seeded value with the run's static address in place.
    nlohmann::json seeded(const std::string& key) {
        nlohmann::json seed =
            nlohmann::json::parse(promotest::fileText(std::string(NASMA_SOURCE_DIR) + "/backend/seed-config.json"),
                                  nullptr, false);
        // Working on the dumped text reaches the placeholder at any depth of the value. A key that
        // is absent becomes null.
        std::string text = seed.value(key, nlohmann::json()).dump();
        // 13 is the length of "${STATIC_URL}". Each search starts again from the front, so the
        // address put in must not contain the placeholder itself, or the loop would never end.
        for (size_t at; (at = text.find("${STATIC_URL}")) != std::string::npos;) text.replace(at, 13, env.staticUrl);
        return nlohmann::json::parse(text);
    }
};

TEST_F(ServedTest, EverySeededGameIconArrivesAsAPicture) {
    nlohmann::json list = seeded("adBannerList");
    ASSERT_TRUE(list.is_array());
    menutest::Launch l;
    l.sets = {"adBannerList=" + list.dump()};
    startWithPromo(l, "demo");
    auto games = AdBanner::games();
    // Stops here if an entry was dropped.
    ASSERT_EQ(games.size(), list.size());
    auto parent = std::make_shared<eng::Group>();
    std::vector<std::shared_ptr<eng::DisplayObject>> icons;
    int downloads = 0;
    for (auto& g : games) {
        icons.push_back(g.getIcon(*parent, 184));
        // The bool adds 1 for each icon that has to be fetched.
        downloads += AdBanner::isAddress(g.icon);
    }
    // Without a minimum, a list of bundled icons would pass with nothing downloaded.
    EXPECT_GE(downloads, 5);
    settle();
    for (size_t i = 0; i < games.size(); ++i) {
        if (!AdBanner::isAddress(games[i].icon)) continue;
        auto& g = static_cast<eng::Group&>(*icons[i]);
        EXPECT_NE(g.find("promo.iconPicture"), nullptr) << games[i].icon;
    }
}

TEST_F(ServedTest, TheSeededImagePromotionShowsThePoster) {
    menutest::Launch l;
    // Dumping keeps strings quoted, the form the launch settings take.
    for (const char* key : {"promoUpdates", "promoType", "promoContent", "promoShowHeader"})
        l.sets.push_back(std::string(key) + "=" + seeded(key).dump());
    startWithPromo(l);
    wait(1100);
    ASSERT_TRUE(promoDump()["logo"]["badge"]);
    ASSERT_EQ(run("tapName promo.logo"), "");
    settle();
    wait(0);
    EXPECT_TRUE(promoDump()["promotion"]["picture"]);
    // No link was opened, so the poster did not fall back to the promotion's page.
    EXPECT_TRUE(openedUrls().empty());
}
