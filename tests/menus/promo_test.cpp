// Share targets, the follow link and the browser rule, on the devices' platforms.
#include "menu_env.h"
#include "social/Browser.h"
#include "social/ShareNetwork.h"
#include "social/comm_follow.h"

using menutest::MenuTest;

namespace {

// A launch on the given device with optional server settings, each written as "key=value".
menutest::Launch on(const std::string& device, std::vector<std::string> sets = {}) {
    menutest::Launch l;
    l.device = device;
    l.sets = std::move(sets);
    return l;
}

// The place in the list decides the network: Instagram, then Twitter, then Facebook.
const char* kLinks = R"(followUsLinks=["insta://maker", "tw://maker", "fb://maker"])";

}  // namespace

// Facebook is missing from the installed apps and still counts as installed. The clicked icon is
// the second picture just for an installed network; for the others, such as Instagram here, it
// stays the first.
TEST_F(MenuTest, FacebookCountsAsInstalledAndIconsFollowTheApp) {
    start(on("iphone8"), "demo");
    share->apps = {"twitter"};
    struct Case {
        const char* name;
        bool installed;
        const char* clicked;
    } cases[] = {
        {"facebook", true, "res/ui/share/facebook-icon-2.png"},
        {"twitter", true, "res/ui/share/twitter-icon-2.png"},
        {"instagram", false, "res/ui/share/instagram-icon-1.png"},
        {"whatsapp", false, "res/ui/share/whatsapp-icon-1.png"},
    };
    for (const Case& c : cases) {
        ShareNetwork n(c.name);
        EXPECT_EQ(n.isInstalled(), c.installed) << c.name;
        EXPECT_EQ(n.getIcon(), std::string("res/ui/share/") + c.name + "-icon-1.png");
        EXPECT_EQ(n.getClickedIcon(), c.clicked) << c.name;
    }
}

// The networks are tried in the list's order, and the first with both an app and a link wins.
// "xxx" stands for no link: with Instagram and Twitter installed and a list of "xxx", tw and fb,
// Instagram is passed over and Twitter taken. A value that is no list gives neither link nor name.
TEST_F(MenuTest, TheFollowLinkIsTheFirstNetworkWithAppAndLink) {
    struct Case {
        const char* label;
        std::set<std::string> apps;
        std::string links;
        std::optional<std::string> link, name;
    } cases[] = {
        {"no app, no Facebook link", {}, R"(followUsLinks=["insta://m", "tw://m", "xxx"])", std::nullopt, std::nullopt},
        {"no app: Facebook still counts", {}, kLinks, "fb://maker", "فيسبوك"},
        {"only Facebook", {"facebook"}, kLinks, "fb://maker", "فيسبوك"},
        {"Twitter before Facebook", {"facebook", "twitter"}, kLinks, "tw://maker", "تويتر"},
        {"Instagram first", {"instagram", "twitter"}, kLinks, "insta://maker", "إنستغرام"},
        {"a network without a link is left out",
         {"instagram", "twitter"},
         R"(followUsLinks=["xxx", "tw://maker", "fb://maker"])",
         "tw://maker",
         "تويتر"},
        {"a short list", {"instagram"}, R"(followUsLinks=["insta://maker"])", "insta://maker", "إنستغرام"},
        {"no list", {"instagram"}, R"(followUsLinks=7)", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // A choice once made stays for the run, so each case needs a launch of its own.
        start(on("iphone8", {c.links}), "demo");
        share->apps = c.apps;
        EXPECT_EQ(comm_follow::getMyNetworkLink(), c.link) << c.label;
        EXPECT_EQ(comm_follow::getMyNetworkName(), c.name) << c.label;
    }
}

// Finding nothing is not kept as a choice, but a network found is.
TEST_F(MenuTest, TheFollowChoiceStaysForTheRunOnceMade) {
    start(on("iphone8", {R"(followUsLinks=["insta://m", "tw://m", "xxx"])"}), "demo");
    share->apps = {};
    EXPECT_EQ(comm_follow::getMyNetworkName(), std::nullopt);
    EXPECT_EQ(comm_follow::getMyNetworkLink(), std::nullopt);
    share->apps = {"twitter"};  // installed meanwhile: the next call looks again
    EXPECT_EQ(comm_follow::getMyNetworkLink(), "tw://m");
    // Instagram has a link and would come first in a new search; that Twitter stays shows the
    // choice is remembered even when its app is gone.
    share->apps = {"instagram"};
    EXPECT_EQ(comm_follow::getMyNetworkLink(), "tw://m");
    EXPECT_EQ(comm_follow::getMyNetworkName(), "تويتر");
}

// Unlike the follow choice, this link is worked out at each call, so removing the app within the
// same launch changes the answer.
TEST_F(MenuTest, InstagramLinkFallsBackToTheWebPage) {
    start(on("android", {kLinks}), "demo");
    share->apps = {"instagram"};
    EXPECT_EQ(comm_follow::getInstagramLink(), "insta://maker");
    share->apps = {};
    EXPECT_EQ(comm_follow::getInstagramLink(), build_settings::text("/links/instagramPage"));
    // Two empty texts would also be equal, so the page's address must be shown to exist.
    EXPECT_FALSE(comm_follow::getInstagramLink().empty());
}

// On Android an Instagram link without the app is refused and openURL() gives false, while other
// web links open as usual. On the iPhone the same link opens without the app. "xxx" and an empty
// address open nothing.
TEST_F(MenuTest, BrowserSendsInstagramLinksOnlyToTheAppOnAndroid) {
    struct Case {
        const char* device;
        std::set<std::string> apps;
        std::string url;
        bool opened;
        bool inApp;
    } cases[] = {
        {"android", {}, "https://www.instagram.com/maker/", false, false},
        {"android", {"instagram"}, "https://www.instagram.com/maker/", true, true},
        {"android", {}, "https://example.org/privacy", true, false},
        {"iphone8", {}, "https://www.instagram.com/maker/", true, false},
        {"iphone8", {}, "xxx", false, false},
        {"android", {"instagram"}, "", false, false},
    };
    for (const Case& c : cases) {
        start(on(c.device), "demo");
        share->apps = c.apps;
        std::string label = std::string(c.device) + " " + c.url;
        EXPECT_EQ(Browser::openURL(c.url), c.opened) << label;
        auto opened = engine->services().record()["opened"];
        // The new launch begins with an empty record, so the count belongs to this case alone. It
        // must agree with the returned value, and it guards opened[0] below.
        ASSERT_EQ(opened.size(), c.opened ? 1u : 0u) << label;
        if (c.opened) {
            EXPECT_EQ(opened[0]["url"], c.url);
            EXPECT_EQ(opened[0]["inApp"], c.inApp) << label;
        }
    }
}
