// The maker's games: the list and its fallback, the store links, the row of three and its Back
// key, and the shade and pop-out the row uses.
#include "promo/comm_utils.h"
#include "promo_env.h"

using promotest::PromoTest;

namespace {

// The list goes into the setting as it stands, so it has to be JSON: R"("xxx")" is a JSON text,
// while "[]" is an empty list. The assignment fills sets with this one entry, so further settings
// are pushed on after the call.
menutest::Launch withList(const std::string& list, const std::string& device = "iphone8") {
    menutest::Launch l;
    l.device = device;
    l.sets = {"adBannerList=" + list};
    return l;
}

// Keeps the order of the games, so the comparisons below check the order of a list as well as its
// content.
std::vector<std::string> ids(const std::vector<AdBanner::Game>& games) {
    std::vector<std::string> out;
    for (auto& g : games) out.push_back(g.id);
    return out;
}

const std::vector<std::string> kBuiltInIos = {"id1234567811", "id1234567812", "id1234567813",
                                              "id1234567814", "id1234567815", "wardana"};

}  // namespace

// The built-in list steps in when the setting is no list, or when it has entries but none can be
// used. Single bad entries are merely dropped: of the three in "bad entries left out" only id1
// remains, its extra fourth element doing no harm, while the icon path that climbs out with "../"
// costs id2 its place. An empty list is a valid answer and stays empty, so pickGame() then has
// nothing to give.
TEST_F(PromoTest, TheGamesListFallsBackToTheBuiltInOneOnWrongTypes) {
    struct Case {
        const char* label;
        std::string list;
        std::vector<std::string> ids;
    } cases[] = {
        {"none", R"("xxx")", kBuiltInIos},
        {"not a list", "7", kBuiltInIos},
        {"an object", R"({"a": 1})", kBuiltInIos},
        {"a text that is no JSON", R"("[[oops")", kBuiltInIos},
        {"every entry of the wrong type", R"([["a", "b"], ["x", 3, "id"], {"k": 1}, "z"])", kBuiltInIos},
        {"a list as its JSON text", R"("[[\"res/ui/ad_wardana.png\", \"ن\", \"id1\"]]")", {"id1"}},
        {"bad entries left out",
         R"([["res/ui/ad_wardana.png", "ن", "id1", true], [1, 2, 3], ["../../../etc/passwd", "x", "id2"]])",
         {"id1"}},
        {"empty", "[]", {}},
    };
    for (const Case& c : cases) {
        startWithPromo(withList(c.list), "demo");
        EXPECT_EQ(ids(AdBanner::games()), c.ids) << c.label;
        EXPECT_EQ(AdBanner::pickGame().has_value(), !c.ids.empty()) << c.label;
    }
    // Android's own list.
    startWithPromo(withList(R"("xxx")", "android"), "demo");
    EXPECT_EQ(ids(AdBanner::games()),
              (std::vector<std::string>{"huroof", "suwar", "alam", "sibaq", "amthal", "wardana"}));
    EXPECT_EQ(AdBanner::games().back().name, "تابع وردانة");
    EXPECT_EQ(AdBanner::games().back().icon, "res/ui/ad_wardana.png");
}

TEST_F(PromoTest, AnEmptyListLeavesTheMenuWithoutItsTile) {
    // The second half is the counter-check: after the same 3000 ms a start with the built-in list
    // does have the tile, so its absence here comes from the empty list and not from looking too
    // early.
    startWithPromo(withList("[]"));
    wait(3000);
    EXPECT_EQ(engine->stage().scenes().find("mainMenu.crossPromo"), nullptr);
    EXPECT_TRUE(promoDump()["tileGame"].is_null());
    startWithPromo(withList(R"("xxx")"));
    wait(3000);
    EXPECT_NE(engine->stage().scenes().find("mainMenu.crossPromo"), nullptr);
    EXPECT_FALSE(promoDump()["tileGame"].is_null());
}

// An id that is already a web address comes back unchanged on either device. Other ids are built
// into the store's address: on iOS the id goes in whole, on Android it ends the package name, so
// "huroof" gives a package ending in ".huroof".
TEST_F(PromoTest, GameLinksByPlatform) {
    struct Case {
        const char* device;
        const char* id;
        std::string link;
    } cases[] = {
        {"iphone8", "id1234567811", "itms-apps://itunes.apple.com/app/id1234567811?pt=118000000&ct=nasmabanner&mt=8"},
        {"android", "huroof", "https://play.google.com/store/apps/details?id=com.wardana.huroof"},
        {"android", "https://example.org/game", "https://example.org/game"},
        {"iphone8", "http://example.org/g", "http://example.org/g"},
    };
    for (const Case& c : cases) {
        startWithPromo(withList(R"("xxx")", c.device), "demo");
        EXPECT_EQ(AdBanner::getLink(c.id), c.link) << c.device << " " << c.id;
    }
    // The follow entry: the maker's social page, or nothing without one.
    auto l = withList(R"("xxx")");
    // The follow link comes from the third place of followUsLinks. The entry is pushed after the
    // list's own, so sets.back() below replaces just this one and leaves adBannerList alone.
    l.sets.push_back(R"(followUsLinks=["xxx", "xxx", "fb://maker"])");
    startWithPromo(l, "demo");
    EXPECT_EQ(AdBanner::getLink("wardana"), "fb://maker");
    l.sets.back() = R"(followUsLinks=["xxx", "xxx", "xxx"])";
    startWithPromo(l, "demo");
    EXPECT_EQ(AdBanner::getLink("wardana"), "");
}

class RowTest : public PromoTest {
protected:
    // Reads the content size from the running engine, so call it only after startWithPromo. With
    // addOverlay the shade joins the row in the parent, which is why the tests expect a parent
    // without children once both are gone.
    AdBanner::RowOptions overlaid() {
        AdBanner::RowOptions o;
        o.x = engine->renderer().contentWidth() / 2;
        o.y = engine->renderer().contentHeight() - 400;
        o.addOverlay = true;
        return o;
    }
    nlohmann::json rowDump() { return promoDump()["row"]; }
};

TEST_F(RowTest, ThreeDifferentGamesFlyInAndFallAway) {
    startWithPromo({}, "demo");
    auto parent = std::make_shared<eng::Group>();
    engine->stage().scenes().insert(parent);
    AdBanner::RowOptions o = overlaid();
    AdBanner::show(parent.get(), o);
    wait(1500 + 400 + 300);
    auto row = rowDump();
    ASSERT_EQ(row["games"].size(), 3u);
    std::set<std::string> names;
    const float W = engine->renderer().contentWidth();
    for (size_t i = 0; i < 3; ++i) {
        names.insert(row["games"][i]["name"]);
        // The icons stand 0.23 + 0.054 = 0.284 of the width apart around the middle: 0.216 W, 0.5
        // W and 0.784 W for i = 0, 1, 2. The cast comes before the subtraction because i is
        // unsigned and 0 - 1 would wrap around.
        EXPECT_NEAR(row["games"][i]["centre"][0].get<float>(), W / 2 + (float(i) - 1) * (0.23f + 0.054f) * W, 1)
            << "icon " << i;
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(hasText("العابنا"));
    // Tapping a game opens its link.
    ASSERT_EQ(run("tapName promo.game2"), "");
    // The names in the script count from 1, the dump from 0, so promo.game2 is games[1].
    EXPECT_EQ(openedUrls(), std::vector<std::string>{row["games"][1]["link"].get<std::string>()});
    AdBanner::hide(1000);
    wait(1000 + 400 + 1000 + 300);
    EXPECT_TRUE(rowDump().is_null());
    EXPECT_EQ(parent->numChildren(), 0u) << "shade and row gone";
}

TEST_F(RowTest, BackDismissesTheRowAndGivesTheKeyBack) {
    startWithPromo({}, "demo");
    int sceneBack = 0;
    // Set before the row is shown, so the counter tells who gets the key: it stays at 0 while the
    // row holds it and moves again once the row has handed it back.
    navigation::backNavigation().onBack = [&] {
        ++sceneBack;
        return true;
    };
    auto parent = std::make_shared<eng::Group>();
    engine->stage().scenes().insert(parent);
    AdBanner::show(parent.get(), overlaid());
    wait(2600);
    ASSERT_FALSE(rowDump().is_null());
    back();
    EXPECT_TRUE(rowDump().is_null()) << "the row took the key";
    EXPECT_EQ(sceneBack, 0);
    // The row is out of the dump as soon as the key is pressed, but its parent is checked only
    // after the pop-out has had its time.
    wait(comm_utils::kDismissMs);
    EXPECT_EQ(parent->numChildren(), 0u);
    back();
    EXPECT_EQ(sceneBack, 1) << "the scene's handler has the key again";

    // A row that went by itself gives the key back too.
    AdBanner::RowOptions o = overlaid();
    // Nobody calls hide() or presses Back this time; hideAfter alone has to end the row and return
    // the key.
    o.hideAfter = 500;
    AdBanner::show(parent.get(), o);
    wait(4000);
    EXPECT_TRUE(rowDump().is_null());
    back();
    EXPECT_EQ(sceneBack, 2);
}

TEST_F(RowTest, AShortListShowsTheBuiltInGames) {
    // Two games are too few for a row of three. The list is then set aside as a whole rather than
    // topped up: neither id1 nor id2 may appear among the three.
    startWithPromo(withList(R"([["res/ui/ad_wardana.png", "ن", "id1"], ["res/ui/ad_wardana.png", "م", "id2"]])"),
                   "demo");
    auto parent = std::make_shared<eng::Group>();
    engine->stage().scenes().insert(parent);
    AdBanner::show(parent.get(), overlaid());
    wait(2500);
    auto row = rowDump();
    ASSERT_EQ(row["games"].size(), 3u);
    for (auto& g : row["games"])
        EXPECT_NE(std::find(kBuiltInIos.begin(), kBuiltInIos.end(), g["id"].get<std::string>()), kBuiltInIos.end());
}

TEST_F(PromoTest, TheShadeSwallowsTapsAndThePopOutTakesAQuarterSecond) {
    startWithPromo({}, "demo");
    auto parent = std::make_shared<eng::Group>();
    engine->stage().scenes().insert(parent);
    int below = 0;
    auto under = parent->add<eng::Rect>(200, 200);
    under->setPosition(400, 400);
    under->onTap = [&](const eng::TapEvent&) {
        ++below;
        return true;
    };
    // Proves that the rectangle takes taps at this point; without it, a count that stays at 1
    // later would say nothing about the shade.
    ASSERT_EQ(run("tap 400 400"), "");
    ASSERT_EQ(below, 1);
    // Created after the rectangle in the same group, so it lies above it and catches the tap even
    // at alpha 0.
    auto shade = comm_utils::createBgOverlay(*parent, 0.3f, 100, 400);
    EXPECT_EQ(shade->alpha, 0);
    ASSERT_EQ(run("tap 400 400"), "");  // still transparent, already in the way
    wait(500);
    EXPECT_NEAR(shade->alpha, 0.3f, 1e-4);
    ASSERT_EQ(run("tap 400 400"), "");
    EXPECT_EQ(below, 1);

    bool done = false;
    comm_utils::DismissOptions o;
    o.time = 600;  // not read
    o.onComplete = [&] { done = true; };
    comm_utils::addDismissTransition(under, o);
    // The two waits pin the end to the millisecond: not complete at kDismissMs - 1, complete at
    // kDismissMs, although o.time asks for 600.
    wait(comm_utils::kDismissMs - 1);
    EXPECT_FALSE(done);
    wait(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(under->alpha, 0);
    EXPECT_NEAR(under->rotation, -20, 1e-4);
    EXPECT_NEAR(under->xScale, 0.2f, 1e-4);
}
