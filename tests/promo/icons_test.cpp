// Game icons downloaded into the temporary directory: once, reused, never outside it.
#include "promo_env.h"

using promotest::PromoTest;
using testsupport::LocalHttpServer;
using testsupport::Reply;

namespace {

// Tells a downloaded icon from a placeholder by looking for the child named "promo.iconPicture".
// The isGroup() test comes first because the static_cast is valid only for a group; any other
// object counts as having no picture.
bool hasPicture(const eng::DisplayObject& icon) {
    return icon.isGroup() && static_cast<const eng::Group&>(icon).find("promo.iconPicture") != nullptr;
}

}  // namespace

TEST_F(PromoTest, AGameIconIsDownloadedOnceAndReusedInTheNextRun) {
    const std::string png = promotest::served("icons/huroof.png");
    // The handler captures png by reference, so png is declared first and outlives the server.
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) {
        return Reply{200, {{"Content-Type", "image/png"}}, png};
    });
    const std::string url = server.url("/static/promo/icons/huroof.png");
    startWithPromo({}, "demo");
    auto parent = std::make_shared<eng::Group>();
    // The menu's tile and the row ask at the same time: one request.
    auto a = AdBanner::getGameIcon(*parent, url, "huroof", 110);
    // Same id and address but another size: the download is shared, yet each icon must keep its
    // own width, 110 and 184, as checked after settle().
    auto b = AdBanner::getGameIcon(*parent, url, "huroof", 184);
    // getGameIcon returns at once with no picture in the group; the picture is added to that same
    // object once the download has been taken.
    EXPECT_FALSE(hasPicture(*a));
    settle();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(hasPicture(*a));
    EXPECT_TRUE(hasPicture(*b));
    EXPECT_NEAR(a->width(), 110, 0.5f);
    EXPECT_NEAR(b->width(), 184, 0.5f);
    const std::string cached = AdBanner::iconCachePath("huroof", url);
    // A byte-for-byte comparison: the cache holds the file as served, not a re-encoded picture.
    EXPECT_EQ(promotest::fileText(cached), png);

    startWithPromo({}, "demo");  // a new run over the same documents
    auto c = AdBanner::getGameIcon(*parent, url, "huroof", 184);
    // No settle() comes before this check, so the picture can only come from the file. The two
    // counts below confirm that no second request was started.
    EXPECT_TRUE(hasPicture(*c)) << "taken from the cache at once";
    EXPECT_EQ(engine->http().outstanding(), 0);
    EXPECT_EQ(server.requestCount(), 1);
    // Another game's id at the same address is a file of its own.
    EXPECT_NE(AdBanner::iconCachePath("suwar", url), cached);
}

TEST_F(PromoTest, AnIconAddressWithoutHttpGetsHttpsInFront) {
    EXPECT_EQ(AdBanner::iconUrl("//cdn.example.org/i.png"), "https://cdn.example.org/i.png");
    EXPECT_EQ(AdBanner::iconUrl("http://127.0.0.1:9/i.png"), "http://127.0.0.1:9/i.png");
    EXPECT_TRUE(AdBanner::isAddress("//cdn.example.org/i.png"));
    // A bundled resource path is not an address, so it needs no download.
    EXPECT_FALSE(AdBanner::isAddress("res/ui/ad_wardana.png"));
}

TEST_F(PromoTest, IdsWithPathSeparatorsStayInsideTheTemporaryDirectory) {
    const std::string png = promotest::served("icons/alam.png");
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, png}; });
    writeDoc("settings", R"({"promosShown": 0})");
    // Read before the game starts, so the comparison at the end covers the start as well as the
    // downloads.
    const std::string before = promotest::fileText(docs + "/settings");
    startWithPromo({}, "demo");
    const std::string temp = eng::dirs().temp;
    // Taken after the start, so files written by starting up are not mistaken for files written by
    // the icons.
    auto outside = filesUnder(docs);
    auto parent = std::make_shared<eng::Group>();
    // Climbing by one and two levels, an absolute path, a climb hidden mid-path, a bare ".." and
    // backslashes.
    const std::vector<std::string> ids = {"../../settings", "../settings", "/etc/passwd",
                                          "a/../../b",      "..",          "x\\..\\y"};
    for (const auto& id : ids) {
        // The address carries an encoded "../" too, as the cache path is made from both the id and
        // the address.
        const std::string url = server.url("/icons/" + std::string("..%2F") + "x.png");
        std::string path = AdBanner::iconCachePath(id, url);
        // The comparison is on the text of the path: temp + "/../settings" has the parent temp +
        // "/..", which differs from temp and fails.
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(temp)) << id;
        AdBanner::getGameIcon(*parent, url, id, 100);
    }
    settle();
    EXPECT_EQ(promotest::fileText(docs + "/settings"), before);
    // Nothing new anywhere but the temporary directory, and there only the icons.
    std::set<std::string> now = filesUnder(docs);
    for (const auto& f : now) {
        if (outside.count(f)) continue;
        // rfind with position 0 matches only at the start of the string, so this is a prefix test.
        EXPECT_EQ(f.rfind("tmp/gameicon-", 0), 0u) << f;
    }
    // All six ids use one address and still make six requests: sharing goes by id and address
    // together, never by address alone.
    EXPECT_EQ(server.requestCount(), int(ids.size()));
}

TEST_F(PromoTest, AnIconAddressThatAnswersBadlyLeavesThePlaceholderAndNoFile) {
    struct Case {
        const char* label;
        Reply reply;
    } cases[] = {
        {"garbage", Reply{200, {{"Content-Type", "image/png"}}, "\x89PNG not really a picture"}},
        {"404", Reply{404, {}, "not found"}},
        {"cut short", Reply{200, {}, promotest::served("icons/sibaq.png").substr(0, 300), false, 20000}},
        {"hangs", Reply{200, {}, "", true}},
    };
    // Kept outside the loop so that every server is still answering when settle() runs.
    std::vector<std::unique_ptr<LocalHttpServer>> servers;
    startWithPromo({}, "demo");
    auto parent = std::make_shared<eng::Group>();
    std::vector<std::pair<std::string, std::shared_ptr<eng::DisplayObject>>> icons;
    for (const Case& c : cases) {
        Reply r = c.reply;
        // The reply is captured by value because r ends with each pass while the server lives on.
        servers.push_back(std::make_unique<LocalHttpServer>([r](const testsupport::ReceivedRequest&) { return r; }));
        const std::string url = servers.back()->url("/icon.png");
        icons.emplace_back(AdBanner::iconCachePath(c.label, url), AdBanner::getGameIcon(*parent, url, c.label, 100));
    }
    // The hanging one ends at the icons' time limit; all at once, so the wait is paid once.
    settle(AdBanner::kIconTimeoutMs + 5000);
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_FALSE(hasPicture(*icons[i].second)) << cases[i].label;
        // A failed icon still takes up the size asked for, so the layout around it does not shift.
        EXPECT_NEAR(icons[i].second->width(), 100, 0.5f) << cases[i].label;
        EXPECT_FALSE(eng::fileExists(icons[i].first)) << cases[i].label;
    }
    // No stray part files either.
    for (const auto& f : filesUnder(eng::dirs().temp)) ADD_FAILURE() << "left behind: " << f;
}

TEST_F(PromoTest, TheMenuTileShowsADownloadedIcon) {
    const std::string png = promotest::served("icons/suwar.png");
    // No Content-Type is sent here, yet the picture is expected: the header is not needed.
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, png}; });
    menutest::Launch l;
    // An entry is the icon's address, the game's name and its id. With one game in the list, the
    // tile's choice is certain.
    l.sets = {"adBannerList=[[\"" + server.url("/static/promo/icons/suwar.png") + "\", \"صورة وكلمة\", \"suwar\"]]"};
    startWithPromo(l);
    settle();
    wait(3000);
    auto tile = engine->stage().scenes().find("mainMenu.crossPromo");
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(static_cast<eng::Group&>(*tile).find("promo.iconPicture"), nullptr);
    EXPECT_EQ(promoDump()["tileGame"]["name"], "صورة وكلمة");
    EXPECT_TRUE(hasText("صورة وكلمة"));
}
