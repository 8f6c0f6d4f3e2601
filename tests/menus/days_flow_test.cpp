// From the main menu to the days and back, in both calendar modes, with and without network time.
#include <algorithm>
#include <cmath>
#include <map>
#include "../support/slide_check.h"
#include "engine/display/text_object.h"
#include "menu_env.h"
#include "scenes/menus/levelsRules.h"
#include "scenes/menus/scene_levels.h"

using menutest::MenuTest;

namespace {

// Day 5 of a Ramadan that began on the evening of 28 February 2025.
menutest::Launch ramadanDay5() {
    menutest::Launch r;
    r.sets = {"ramadanStart=1 March 2025 00:00:01"};
    r.deviceTime = "2025-03-05 12:00:00";
    return r;
}

std::string popupButtonPicture(eng::Engine& e, const std::string& id) {
    auto* ov = e.scenes().overlayScene();
    if (!ov) return "";
    auto b = std::dynamic_pointer_cast<eng::Group>(ov->view().find(id));
    if (!b || b->numChildren() == 0) return "";
    auto img = std::dynamic_pointer_cast<eng::Image>(b->child(0));
    return img ? img->path() : "";
}

}  // namespace

TEST_F(MenuTest, NormalModeOpensTheNextDayAfterAStar) {
    start();
    toDays();
    wait(300);
    auto days = dump()["days"];

    EXPECT_FALSE(days["ramadanMode"].get<bool>());
    EXPECT_EQ(days["tiles"].size(), 30u);
    EXPECT_TRUE(tile(1)["open"].get<bool>());
    EXPECT_FALSE(tile(2)["open"].get<bool>());

    tapDay(2);
    wait(400);
    EXPECT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(dump()["popup"]["text"], "عليك حل المراحل السابقة !");
    EXPECT_EQ(dump()["popup"]["title"], scene_levels::kLockedTitle);
    EXPECT_TRUE(boardEntries.empty());

    // Day 1 earns its first star: the board stores the progress.
    app_settings::set(app_settings::maxSolvedLevelKey, 1);
    back();  // the popup
    wait(300);
    back();  // to the menu
    wait(500);
    ASSERT_EQ(scene(), "scene_main_menu");
    toDays();
    EXPECT_TRUE(tile(2)["open"].get<bool>());
    EXPECT_FALSE(tile(3)["open"].get<bool>());
    tapDay(2);
    wait(400);
    ASSERT_EQ(boardEntries.size(), 1u);
    EXPECT_EQ(boardEntries[0], (nlohmann::json{{"levelNum", 2}}));
    EXPECT_EQ(navigation::backNavigation().returnTo, "scene_main_menu");
}

TEST_F(MenuTest, RamadanDayFiveOpensTheFirstFiveDays) {
    start(ramadanDay5());
    wait(3000);
    EXPECT_TRUE(hasText("5 رمضان ")) << "the moon's caption";
    ASSERT_EQ(run("tapName mainMenu.play"), "");
    wait(400);
    auto days = dump()["days"];
    EXPECT_TRUE(days["ramadanMode"].get<bool>());
    EXPECT_EQ(days["ramadanDay"], 5);
    for (int d = 1; d <= 30; ++d) {
        auto t = tile(d);
        EXPECT_EQ(t["open"].get<bool>(), d <= 5) << d;
        EXPECT_EQ(t["current"].get<bool>(), d == 5) << d;
    }
    EXPECT_TRUE(hasText("5 رمضان"));
    EXPECT_FALSE(days["countdown"].get<bool>());
    tapDay(6);
    wait(400);
    EXPECT_EQ(dump()["popup"]["text"], levelsRules::lockedText(true));
}

// The countdown card's two paragraphs read as one text: one size, the one at which both fit.
TEST_F(MenuTest, TheCountdownsParagraphsShareOneSize) {
    for (const char* device : {"iphone8", "ipad", "android-small"}) {
        SCOPED_TRACE(device);
        menutest::Launch r;
        r.device = device;
        r.sets = {"ramadanStart=1 March 2025 00:00:01"};
        r.deviceTime = "2025-02-26 17:00:00";
        start(r);
        toDays();
        wait(3000);
        std::vector<float> sizes;
        const nlohmann::json d = dump();
        for (auto& t : d["texts"]) {
            const std::string s = t["text"];
            if (s.rfind("بداية من", 0) == 0 || s.rfind("حالياً", 0) == 0) sizes.push_back(t["size"].get<float>());
        }
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_FLOAT_EQ(sizes[0], sizes[1]);
        EXPECT_LE(sizes[0], 35);
    }
}

TEST_F(MenuTest, BeforeRamadanTheCountdownTicksEverySecond) {
    menutest::Launch r;
    r.sets = {"ramadanStart=1 March 2025 00:00:01"};
    r.deviceTime = "2025-02-26 17:00:00";  // day 1 begins on 28 February at 18:00:01
    start(r);
    toDays();
    EXPECT_TRUE(dump()["days"]["countdown"].get<bool>());
    for (int d = 1; d <= 30; ++d) EXPECT_FALSE(tile(d)["open"].get<bool>()) << d;
    auto timeText = [&] {
        auto* card = engine->scenes().currentScene()->view().find("countdown.time").get();
        return static_cast<eng::Text*>(card)->text();
    };
    auto daysText = [&] {
        return static_cast<eng::Text*>(engine->scenes().currentScene()->view().find("countdown.days").get())->text();
    };
    // Both texts stay empty until the first tick.
    EXPECT_EQ(timeText(), "");
    EXPECT_EQ(daysText(), "");
    // The grid was built about 3.4 s after 17:00:00, when 2 days, 59 minutes and some 57 seconds
    // were left; each tick takes one second off.
    wait(1000);
    std::string first = timeText();
    EXPECT_EQ(daysText(), "2  أيام");
    EXPECT_EQ(first.substr(0, 6), "00:59:");
    wait(1000);
    std::string second = timeText();
    EXPECT_EQ(std::stoi(first.substr(6)) - 1, std::stoi(second.substr(6)));
    // Closed by the player, the card is no longer reported.
    ASSERT_EQ(run("tapText رائــع"), "");
    wait(1000);
    EXPECT_FALSE(dump()["days"]["countdown"].get<bool>());
}

TEST_F(MenuTest, WithoutNetworkTimeOnlyRetryIsOffered) {
    menutest::Launch r;
    r.timeUrl = menutest::kNoTimeServer;
    start(r);
    toDays();
    EXPECT_TRUE(dump()["days"]["waiting"].get<bool>());
    wait(4500);
    EXPECT_EQ(overlay(), "");
    wait(600);
    ASSERT_EQ(overlay(), "popup_scene");
    auto p = dump()["popup"];
    EXPECT_EQ(p["title"], scene_levels::kFailTitle);
    ASSERT_EQ(p["buttons"].size(), 1u);
    EXPECT_EQ(p["buttons"][0]["label"], scene_levels::kRetry);
    EXPECT_EQ(popupButtonPicture(*engine, "positive"), "res/ui/ok-Rectangle-1.png");
    EXPECT_FALSE(dump()["days"]["built"].get<bool>());
    // Retrying waits again, and fails again five seconds later.
    ASSERT_EQ(run("tapText " + std::string(scene_levels::kRetry)), "");
    wait(400);
    EXPECT_EQ(overlay(), "");
    EXPECT_TRUE(dump()["days"]["waiting"].get<bool>());
    wait(5000);
    EXPECT_EQ(overlay(), "popup_scene");
}

TEST_F(MenuTest, WithAStoredDayTheGameGoesOnWithIt) {
    setSettings({{"radmadanLastSync", 5}});
    menutest::Launch r;
    r.timeUrl = menutest::kNoTimeServer;
    start(r);
    toDays();
    wait(5000);
    ASSERT_EQ(overlay(), "popup_scene");
    auto p = dump()["popup"];
    ASSERT_EQ(p["buttons"].size(), 2u);
    EXPECT_EQ(popupButtonPicture(*engine, "positive"), "res/ui/dialog_answer_right.png");
    ASSERT_EQ(run("tapText " + std::string(scene_levels::kContinue)), "");
    wait(400);
    auto days = dump()["days"];
    ASSERT_TRUE(days["built"].get<bool>());
    EXPECT_EQ(days["ramadanDay"], 5);
    EXPECT_TRUE(tile(5)["open"].get<bool>());
    EXPECT_TRUE(tile(5)["current"].get<bool>());
    EXPECT_FALSE(tile(6)["open"].get<bool>());
}

TEST_F(MenuTest, TheHeaderLeadsBackToTheMenu) {
    start();
    toDays();
    ASSERT_EQ(run("tapText رجوع"), "");
    wait(400);
    EXPECT_EQ(scene(), "scene_main_menu");
    EXPECT_TRUE(navigation::backNavigation().returnTo.empty());
}

TEST_F(MenuTest, BackSlidesTheDaysOffToTheRight) {
    struct Case {
        const char* how;
        int64_t time;  // of the slide, linear
    };
    for (const Case& c : {Case{"header", 300}, Case{"key", 150}}) {
        SCOPED_TRACE(c.how);
        start();
        toDays();
        wait(1000);
        const nlohmann::json before = dump();
        if (std::string(c.how) == "header") ASSERT_EQ(run("tapText رجوع"), "");
        else back();
        wait(c.time / 2);
        EXPECT_EQ(scene(), "scene_main_menu");
        EXPECT_TRUE(textsMovedBy(before, dump(), before["content"]["width"].get<float>() / 2));
    }
}

// Day 7 has just earned its second and third stars, and nothing else asks for attention.
class NewStarsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        setStars({3, 3, 3, 3, 3, 3, 3});
        setSettings({{"maxSolvedLevelKey", 7},
                     {"newGratedStars", 2},
                     {"starsShared", 2},
                     {"appRatingAskedOn", 9},
                     {"regNasmaAsked", 30}});
        start(menutest::Launch(), "scene_main_menu");
        ASSERT_EQ(run("goto scene_levels level=7"), "");
    }
};

TEST_F(NewStarsTest, NewStarsGrowInOneAfterAnother) {
    // Stars 2 and 3 of day 7 are new: they grow in from 300 and from 600 ms.
    auto grown = [&] {
        auto day = std::dynamic_pointer_cast<eng::Group>(engine->scenes().currentScene()->view().find("days.day7"));
        std::vector<float> a;
        for (auto& c : day->children())
            if (c->name == "days.newStar") a.push_back(c->alpha);
        return a;
    };
    ASSERT_EQ(grown().size(), 2u);
    wait(250);
    EXPECT_EQ(grown()[0], 0.f);
    wait(200);
    EXPECT_GT(grown()[0], 0.f);
    EXPECT_EQ(grown()[1], 0.f);
    wait(1200);
    EXPECT_EQ(grown(), (std::vector<float>{1, 1}));
    EXPECT_EQ(app_settings::getInt(app_settings::newGratedStars), 0);
}

namespace {

// What shows lit at each star place of a day's tile, left to right: the most opaque lit star
// there and its size. A star place is wherever a star picture stands.
struct LitStar {
    float alpha = 0, scale = 0;
};
std::vector<LitStar> litStars(eng::Engine& e, int day) {
    auto tile = std::dynamic_pointer_cast<eng::Group>(
        e.scenes().currentScene()->view().find("days.day" + std::to_string(day)));
    std::map<float, LitStar> at;  // by x
    if (!tile) return {};
    for (auto& c : tile->children()) {
        auto img = std::dynamic_pointer_cast<eng::Image>(c);
        if (!img || img->path().find("/star_") == std::string::npos) continue;
        LitStar& place = at[std::round(img->x)];
        if (img->path().find("star_lighted") == std::string::npos) continue;
        float a = std::clamp(img->alpha, 0.f, 1.f);
        for (const eng::DisplayObject* p = tile.get(); p; p = p->parent()) a *= p->alpha;
        if (a >= place.alpha) place = {a, img->xScale};
    }
    std::vector<LitStar> out;
    for (auto& [x, s] : at) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(NewStarsTest, NewStarsShowNothingLitUntilTheyGrowIn) {
    // Star 1 was won before; stars 2 and 3 grow in from a fifth of their size and from
    // transparent, over a second each, from 300 and from 600 ms.
    struct Sample {
        int64_t at;
        float alpha[3];
        float scaleLow[3], scaleHigh[3];
    };
    const Sample samples[] = {
        {0, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}},
        {250, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}},
        {800, {1, 0.62f, 0.05f}, {1, 0.6f, 0.2f}, {1, 0.8f, 0.35f}},
        {1200, {1, 1, 0.86f}, {1, 1.0f, 0.8f}, {1, 1.1f, 0.95f}},
        {1600, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    int64_t now = 0;
    for (const Sample& s : samples) {
        wait(s.at - now);
        now = s.at;
        auto lit = litStars(*engine, 7);
        ASSERT_EQ(lit.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("star " + std::to_string(i + 1) + " at " + std::to_string(now) + " ms");
            EXPECT_NEAR(lit[i].alpha, s.alpha[i], 0.05);
            if (lit[i].alpha > 0) {
                EXPECT_GE(lit[i].scale, s.scaleLow[i]);
                EXPECT_LE(lit[i].scale, s.scaleHigh[i]);
            }
        }
    }
}

TEST_F(MenuTest, TheRatingPromptComesAtANewMultipleOfThree) {
    setSettings({{"maxSolvedLevelKey", 9}, {"appRatingAskedOn", 6}});
    start();
    toDays();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(dump()["popup"]["title"], "هل أعجبتك اللعبة ؟");
    EXPECT_EQ(app_settings::getInt(app_settings::appRatingAskedOn), 9);
    back();  // not closeable
    EXPECT_EQ(overlay(), "popup_scene");
    stop();
    start();
    toDays();
    EXPECT_EQ(overlay(), "");
}

// The hints notice is due on the same showing as the rating prompt: the prompt is shown and the
// notice waits for the next showing, rather than one replacing the other and both counting.
TEST_F(MenuTest, TheHintsNoticeWaitsWhileAFollowUpIsShown) {
    setSettings({{"maxSolvedLevelKey", 3}, {"appRatingAskedOn", 0}, {"Ach_3Stars", 1}});
    menutest::Launch l;
    l.sets = {"levelCompletedGift=1"};
    start(l);
    toDays();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(dump()["popup"]["title"], "هل أعجبتك اللعبة ؟");
    EXPECT_EQ(app_settings::getInt(app_settings::appRatingAskedOn), 3);
    EXPECT_FALSE(app_settings::getBool(app_settings::popHintsForStars));
    stop();
    start(l);
    toDays();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(dump()["popup"]["title"], "مبروك !");
    EXPECT_TRUE(app_settings::getBool(app_settings::popHintsForStars));
}

TEST_F(MenuTest, TheRegularEditionIsOfferedAtTenAndOnceMoreAtThirty) {
    setSettings({{"maxSolvedLevelKey", 10}});
    start();
    toDays();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(dump()["popup"]["title"], "هل تريد المزيد؟");
    EXPECT_FALSE(dump()["popup"]["closeable"].get<bool>());
    ASSERT_EQ(run("tapText أكيد"), "");
    wait(300);
    EXPECT_EQ(app_settings::getInt(app_settings::regNasmaAsked), 29);
    auto opened = engine->services().record()["opened"];
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], scene_levels::firstPartPage());
    EXPECT_EQ(opened[0]["url"], build_settings::text("/links/ios/firstPart"));

    app_settings::set(app_settings::maxSolvedLevelKey, 20);
    ASSERT_EQ(run("goto scene_levels"), "");
    wait(300);
    EXPECT_EQ(overlay(), "");
    app_settings::set(app_settings::maxSolvedLevelKey, 30);
    ASSERT_EQ(run("goto scene_levels"), "");
    wait(300);
    EXPECT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(app_settings::getInt(app_settings::regNasmaAsked), 30);
    ASSERT_EQ(run("tapText لا أريد"), "");
    wait(300);
    EXPECT_EQ(app_settings::getInt(app_settings::regNasmaAsked), 30);
    EXPECT_EQ(engine->services().record()["opened"].size(), 1u);
}

TEST_F(MenuTest, TheFirstPartTileOpensItsStorePage) {
    menutest::Launch l;
    l.device = "android";
    start(l);
    toDays();
    ASSERT_EQ(run("tapName days.firstPart"), "");
    auto opened = engine->services().record()["opened"];
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], build_settings::text("/links/android/firstPart"));
}

TEST_F(MenuTest, ADragScrollsTheDaysWithoutOpeningOne) {
    setSettings({{"maxSolvedLevelKey", 29}});
    start();
    toDays();
    auto t = tile(13);
    const float x = t["centre"][0], y = t["centre"][1];
    ASSERT_EQ(run("swipe " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
                  std::to_string(y - 400)),
              "");
    wait(300);
    EXPECT_TRUE(boardEntries.empty());
    EXPECT_NEAR(tile(13)["centre"][1].get<float>(), y - 400, 1);
    // Far past the end: the last row stops short of the header, 250 of room below it.
    ASSERT_EQ(run("swipe 400 1300 400 -3000 20"), "");
    wait(300);
    const float H = dump()["content"]["height"];
    auto last = dump()["days"]["tiles"].back();
    EXPECT_LT(last["centre"][1].get<float>(), H - 250);
    EXPECT_GT(last["centre"][1].get<float>(), scene_levels::kHeaderHeight);
    // A tap still opens a day.
    tapDay(28);
    wait(400);
    ASSERT_EQ(boardEntries.size(), 1u);
    EXPECT_EQ(boardEntries[0]["levelNum"], 28);
}

TEST_F(MenuTest, TheMouseWheelScrollsTheDays) {
    start();
    toDays();
    auto t = tile(13);
    const float x = t["centre"][0], y = t["centre"][1];
    // Towards the player: the list moves up by a notch's step; back again, and no further
    // than the top.
    ASSERT_EQ(run("wheel " + std::to_string(x) + " " + std::to_string(y) + " -2"), "");
    const float down = tile(13)["centre"][1].get<float>();
    EXPECT_LT(down, y - 100);
    ASSERT_EQ(run("wheel 400 900 5"), "");
    EXPECT_NEAR(tile(13)["centre"][1].get<float>(), y, 1);
    EXPECT_TRUE(boardEntries.empty());
    // Over the header, outside the list, nothing moves.
    ASSERT_EQ(run("wheel 400 20 -2"), "");
    EXPECT_NEAR(tile(13)["centre"][1].get<float>(), y, 1);
}
