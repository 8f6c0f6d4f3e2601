// The maker's logo on the main menu: when a promotion is due, its badge, its header card and the
// promotion a tap plays, once per `promoUpdates`.
#include "promo_env.h"

using promotest::PromoTest;
using testsupport::LocalHttpServer;
using testsupport::Reply;

namespace {

constexpr const char* kPromoLink = "https://promo.example.org/news";
constexpr const char* kAppPage = "https://store.example.org/nasma";

// Builds a launch whose promotion is due while the stored promosShown is below `updates`: 2
// against 3 is due, 3 against 3 is not. The content goes through a JSON dump so that quotes and
// other special characters survive; the type is put between quotes as it is and must need no
// escaping.
menutest::Launch campaign(const std::string& type, const std::string& content, int updates = 3,
                          const std::string& timeUrl = NetworkClock::kDeviceSource) {
    menutest::Launch l;
    l.timeUrl = timeUrl;
    l.sets = {"promoType=\"" + type + "\"",
              "promoContent=" + nlohmann::json(content).dump(),
              "promoUpdates=" + std::to_string(updates),
              std::string("promoLink=\"") + kPromoLink + "\"",
              std::string("appPageLink=\"") + kAppPage + "\"",
              "promoShowHeader=true",
              "logoLink=\"https://maker.example.org/\""};
    return l;
}

}  // namespace

class LogoTest : public PromoTest {
protected:
    // Takes a new dump on every call, so each check sees the state at that moment.
    nlohmann::json logo() { return promoDump()["logo"]; }
    void tapLogo() {
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_EQ(run("tapName promo.logo"), "");
        wait(0);
    }
    long long promosShown() { return app_settings::getInt(app_settings::promosShown); }
};

TEST_F(LogoTest, EachKindPlaysOncePerPromotionUpdate) {
    const std::string poster = promotest::served("news.png");
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, poster}; });
    // The link case opens promoLink, not its content, so "0" serves as a filler there. Only the
    // image case has something to download.
    struct Case {
        const char* type;
        std::string content;
        const char* popupTitle;  // null: no popup
        bool picture;
        bool opensPromoLink;
    } cases[] = {
        {"link", "0", nullptr, false, true},
        {"text", "مسابقة جديدة على صفحتنا", "أخبار وردانة", false, false},
        {"image", server.url("/static/promo/news.png"), nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both counts are put one behind the campaign's 3, so the badge and the card are due. It
        // is repeated for each kind because the pass before has raised them.
        setSettings({{"promosShown", 2}, {"headersShown", 2}});
        startWithPromo(campaign(c.type, c.content));
        wait(1100);
        EXPECT_TRUE(logo()["shown"]);
        EXPECT_TRUE(logo()["badge"]);
        EXPECT_TRUE(logo()["badgeVisible"]);
        EXPECT_FALSE(promoDump()["headerCard"].is_null());
        tapLogo();
        // Only the image has to be fetched before it can be shown.
        if (c.picture) settle();
        wait(300);
        EXPECT_EQ(promoDump()["promotion"]["kind"], c.type);
        EXPECT_EQ(promoDump()["promotion"]["picture"], c.picture);
        if (c.popupTitle) EXPECT_EQ(dump()["popup"]["title"], c.popupTitle);
        else EXPECT_TRUE(dump()["popup"].is_null());
        EXPECT_EQ(openedUrls(), c.opensPromoLink ? std::vector<std::string>{kPromoLink} : std::vector<std::string>{});
        // Playing moved the count from 2 to 3, level with promoUpdates. The card keeps its own
        // count, checked next, which also reached 3.
        EXPECT_EQ(promosShown(), 3);
        EXPECT_EQ(app_settings::getInt(app_settings::headersShown), 3);
        EXPECT_FALSE(logo()["shown"]) << "the logo goes once the promotion is played";

        // The next main menu: the same promotion is not due, no card, the logo opens its page.
        startWithPromo(campaign(c.type, c.content));
        wait(1100);
        EXPECT_TRUE(logo()["shown"]);
        EXPECT_FALSE(logo()["badge"]);
        EXPECT_TRUE(promoDump()["headerCard"].is_null());
        tapLogo();
        EXPECT_EQ(openedUrls().back(), "https://maker.example.org/");
        EXPECT_TRUE(promoDump()["promotion"]["kind"].is_null());

        // Raising the count starts a new campaign.
        startWithPromo(campaign(c.type, c.content, 4));
        wait(1100);
        EXPECT_TRUE(logo()["badge"]);
        EXPECT_FALSE(promoDump()["headerCard"].is_null());
    }
}

TEST_F(LogoTest, ANewVersionStaysDueUntilItIsInstalled) {
    // The simulator is release 1.
    setSettings({{"promosShown", 3}});
    startWithPromo(campaign("newVersion", "21"));
    wait(1100);
    EXPECT_TRUE(logo()["badge"]);
    // The card shows a fixed sentence, since the content of this kind is just a number.
    EXPECT_EQ(promoDump()["headerCard"]["text"], "يوجد تحديث للعبة مع ميزات جديدة, حمله الآن!");
    tapLogo();
    wait(300);
    auto p = dump()["popup"];
    EXPECT_EQ(p["title"], "نسخة جديدة");
    EXPECT_EQ(p["text"], "تحديث جديد بإنتظارك حمله لتحصل على آخر الاضافات والتجديدات");
    EXPECT_EQ(p["closeable"], false);
    back();  // not closeable
    // Back leaves the popup up; its button is what opens the app page.
    EXPECT_EQ(overlay(), popup::kSceneName);
    ASSERT_EQ(run("tapText حسنـــاً"), "");
    wait(400);
    EXPECT_EQ(openedUrls(), std::vector<std::string>{kAppPage});
    EXPECT_EQ(promosShown(), 3) << "not counted as seen";
    startWithPromo(campaign("newVersion", "21"));
    wait(1100);
    EXPECT_TRUE(logo()["badge"]) << "back on the next menu";
    // The badge depends on the release and returns, while the card depends on its own count, which
    // the first menu used up.
    EXPECT_TRUE(promoDump()["headerCard"].is_null()) << "the card drops once";
    // Release 1 offered to release 1: nothing due.
    startWithPromo(campaign("newVersion", "1"));
    wait(1100);
    EXPECT_FALSE(logo()["badge"]);
}

TEST_F(LogoTest, ATextEndingInAQuestionAsksYesOrNo) {
    struct Case {
        const char* text;
        // Labels in the order the popup lists them; the vector comparison checks that order too.
        // Both the Arabic and the Latin question mark must be recognised.
        std::vector<std::string> labels;
    } cases[] = {{"هل جربت لعبتنا الجديدة؟", {"لا", "نعم"}},
                 {"Did you try it?", {"لا", "نعم"}},
                 {"لعبة جديدة", {"حسنـــاً"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        startWithPromo(campaign("text", c.text));
        // Played directly, so neither the badge nor the stored count matters here.
        logoPromotion::play("text");
        wait(300);
        std::vector<std::string> labels;
        // Kept in a variable because the loop below refers into it; iterating over a part of the
        // temporary returned by dump() would leave the reference dangling.
        nlohmann::json shown = dump()["popup"];
        for (auto& b : shown["buttons"]) labels.push_back(b["label"]);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(dump()["popup"]["text"], c.text);
    }
}

TEST_F(LogoTest, WithoutTheNetworkClockThePromotionWaits) {
    setSettings({{"promosShown", 2}});
    startWithPromo(campaign("link", "0", 3, menutest::kNoTimeServer));
    // Lets any time request end first, so the tap meets a clock that has already failed to get the
    // time.
    settle();
    wait(1100);
    // Being due does not need the network time; only playing does.
    ASSERT_TRUE(logo()["badge"]);
    bool tapped = false;
    // The menu's own logo is up already: a second show does nothing, so this one comes after it.
    logoPromotion::hide();
    // Gives the first logo time to go, since show() does nothing while one is up.
    wait(600);
    logoPromotion::show(900, 0, false, [&] { tapped = true; });
    wait(600);
    tapLogo();
    wait(300);
    EXPECT_EQ(dump()["popup"]["title"], "تعذّر الإتصال");
    EXPECT_EQ(dump()["popup"]["text"], "تحقق من اتصالك بالانترنت ثم حالو مرة أخرى");
    EXPECT_EQ(dump()["popup"]["closeable"], false);
    // The refused tap does not reach the caller's callback, and the count stays at 2, so the
    // promotion can still be played later.
    EXPECT_FALSE(tapped);
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_EQ(promosShown(), 2);
    EXPECT_TRUE(logo()["badge"]);
}

TEST_F(LogoTest, NotEnoughLevelsSolvedMeansNoBadgeAndTheMakersPage) {
    // By the count the promotion would be due, 2 against 3, but 2 solved levels are below the
    // limit of 5 set next.
    setSettings({{"promosShown", 2}, {"maxSolvedLevelKey", 2}});
    auto l = campaign("text", "خبر");
    l.sets.push_back("promoLevelLimit=5");
    // campaign() has already set logoLink; this later entry has to win over it.
    l.sets.push_back("logoLink=\"follow\"");
    // With "follow", the tap takes its address from this list, and the expected one is the entry
    // that is not "xxx".
    l.sets.push_back(R"(followUsLinks=["xxx", "xxx", "fb://maker"])");
    startWithPromo(l);
    wait(1100);
    EXPECT_TRUE(logo()["shown"]);
    EXPECT_FALSE(logo()["badge"]);
    EXPECT_FALSE(promoDump()["due"]);
    tapLogo();
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"fb://maker"});
    // Opening the maker's page does not count as seeing the promotion.
    EXPECT_EQ(promosShown(), 2);
}

TEST_F(LogoTest, TheLogoStaysIntoTheDaysOnlyWithABadge) {
    for (bool due : {false, true}) {
        SCOPED_TRACE(due);
        // 2 against promoUpdates 3 is due, 3 against 3 is not.
        setSettings({{"promosShown", due ? 2 : 3}});
        startWithPromo(campaign("link", "0"));
        toDays();
        wait(600);
        // One comparison covers both passes: the logo is gone without a promotion and still there
        // with one.
        EXPECT_EQ(logo()["shown"], due);
    }
}

TEST_F(LogoTest, APromotionPictureThatCannotBeShownOpensTheLink) {
    struct Case {
        const char* label;
        Reply reply;
    } cases[] = {
        {"garbage", Reply{200, {}, "<html>not a picture</html>"}},
        {"404", Reply{404, {}, ""}},
        {"hangs", Reply{200, {}, "", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reply r = c.reply;
        LocalHttpServer server([r](const testsupport::ReceivedRequest&) { return r; });
        // Makes the promotion due again for every pass, whatever the last one stored.
        setSettings({{"promosShown", 2}});
        startWithPromo(campaign("image", server.url("/static/promo/news.png")));
        wait(1100);
        tapLogo();
        // Longer than the picture's own limit, so the hanging reply ends by that limit and the
        // link opens in its place.
        settle(logoPromotion::kImageTimeoutMs + 5000);
        EXPECT_FALSE(promoDump()["promotion"]["picture"]);
        EXPECT_EQ(openedUrls(), std::vector<std::string>{kPromoLink});
        // The promotion's picture has one fixed file name, unlike the icons' names by id and
        // address, and a failed download must not leave it behind.
        EXPECT_FALSE(eng::fileExists(eng::joinPath(eng::dirs().temp, logoPromotion::kImageFile)));
    }
}

TEST_F(LogoTest, ThePromotionPictureClosesByBackByItsButtonOrOpensTheLink) {
    const std::string poster = promotest::served("news.png");
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, poster}; });
    struct Case {
        const char* how;
        bool opens;
    } cases[] = {{"back", false}, {"close", false}, {"elsewhere", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        startWithPromo(campaign("image", server.url("/static/promo/news.png")));
        wait(3000);
        logoPromotion::play("image");
        settle();
        wait(2500);
        ASSERT_TRUE(promoDump()["promotion"]["picture"]);
        // A std::string, so that == compares the text and not the pointers.
        std::string how = c.how;
        if (how == "back") back();
        else if (how == "close") ASSERT_EQ(run("tapName promo.imageClose"), "");
        else ASSERT_EQ(run("tapName promo.image"), "");
        wait(0);
        EXPECT_FALSE(promoDump()["promotion"]["picture"]);
        // The picture uses up the Back press, so the menu underneath does not react to it.
        EXPECT_EQ(scene(), "scene_main_menu") << "Back took nothing else";
        EXPECT_EQ(openedUrls().size(), c.opens ? 1u : 0u);
        // Whichever way the picture closes, its Back handler must be removed, or it would catch
        // the next press.
        EXPECT_FALSE(navigation::backNavigation().overlayOnBack);
    }
}

TEST_F(LogoTest, OnlyIfPromoShowsNothingWithoutAPromotionAndTheCardOpensItsLink) {
    setSettings({{"promosShown", 3}});
    // Started on "demo", where the main menu has not put up a logo of its own that would make
    // show() do nothing.
    startWithPromo(campaign("text", "خبر"), "demo");
    // With the third argument true the logo appears only for a due promotion. Here 3 of 3 are
    // seen, so nothing shows; the same call after raising the updates to 4 brings it up.
    logoPromotion::show(900, 0, true, {});
    wait(600);
    EXPECT_FALSE(logo()["shown"]);
    startWithPromo(campaign("text", "خبر", 4), "demo");
    logoPromotion::show(900, 0, true, {});
    wait(1600);
    EXPECT_TRUE(logo()["badge"]);
    EXPECT_EQ(promoDump()["headerCard"]["text"], "خبر");
    ASSERT_EQ(run("tapName promo.header"), "");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{kPromoLink});
    // Up after 6.5 s, gone a second later.
    wait(6500 + 1000 - 1600);
    EXPECT_TRUE(promoDump()["headerCard"].is_null());
}

TEST_F(LogoTest, TheBadgePopsInOnlyFromHiddenAndZero) {
    startWithPromo({}, "demo");
    auto parent = std::make_shared<eng::Group>();
    badge b(*parent, 0, 0, 45, 0, 200);
    EXPECT_FALSE(b.visible());
    b.setNumber(2);
    EXPECT_TRUE(b.visible());
    // Checked with no wait in between: the pop starts at a tenth of the size in the same call that
    // makes the badge visible.
    EXPECT_FLOAT_EQ(b.group()->xScale, 0.1f);
    // The 200 given to the constructor plus 500 for the pop, after which scale and alpha are both
    // full.
    wait(200 + 500);
    EXPECT_FLOAT_EQ(b.group()->xScale, 1);
    EXPECT_FLOAT_EQ(b.group()->alpha, 1);
    b.setNumber(3);  // already up: only the number changes
    EXPECT_FLOAT_EQ(b.group()->xScale, 1);
    EXPECT_EQ(b.number(), 3);
    // Zero hides the badge, which is what lets the next number pop in again from 0.1.
    b.setNumber(0);
    EXPECT_FALSE(b.visible());
    b.setNumber(1);
    EXPECT_TRUE(b.visible());
    EXPECT_FLOAT_EQ(b.group()->xScale, 0.1f) << "pops in again";
}
