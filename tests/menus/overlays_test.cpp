// The main menu's buttons, the settings overlay and the stars congratulation.
#include "menu_env.h"
#include "account/account.h"
#include "engine/input/text_input.h"
#include "scenes/menus/accountRows.h"
#include "engine/display/text_object.h"
#include "../support/local_http_server.h"
#include "engine/core/files.h"
#include "platform/Sounds.h"
#include "scenes/menus/popup_starsCong.h"
#include "scenes/menus/scene_main_menu.h"
#include "scenes/menus/settingsMore.h"
#include "social/privacyNotice.h"
#include "store/coinsManager.h"

using menutest::MenuTest;

namespace {

// Finds a main menu button in a dump, hidden ones included. Null means the menu has no such button
// at all, which differs from one whose "visible" is false.
nlohmann::json button(const nlohmann::json& d, const std::string& name) {
    for (auto& b : d["mainMenu"]["buttons"])
        if (b["name"] == name) return b;
    return nullptr;
}

// Counts exact matches of the tap's full path, so other sounds in the list don't disturb the
// number.
int tapsPlayed(const std::vector<std::string>& played) {
    return int(std::count(played.begin(), played.end(), std::string(Sounds::kFolder) + Sounds::tap));
}

}  // namespace

// Expected centres come from the menu's own LayoutGrid, so this checks which cell a button ends in
// and not the grid's arithmetic. The wait lets the buttons finish coming in before they are
// measured.
TEST_F(MenuTest, MenuButtonsComeToTheirCells) {
    struct Case {
        const char* device;
        bool wide;
    } cases[] = {{"iphone8", false}, {"iphonex", false}, {"android-tablet", true}};
    for (const Case& c : cases) {
        menutest::Launch l;
        l.device = c.device;
        // start() stops the engine before it, so one test can go through several devices.
        start(l);
        wait(3200);
        nlohmann::json d = dump();
        const float W = d["content"]["width"], H = d["content"]["height"];
        // The top rows below the top inset and the bottom rows above the bottom one (iphonex), as
        // the menu reads them.
        const auto& f = comm_device::facts();
        // The insets must be read after start(), which recalculates the safe area for the device
        // just launched.
        scene_main_menu::LayoutGrid g(W, H, f.safeAreaTop, f.safeAreaBottom);
        EXPECT_EQ(g.wide, c.wide) << c.device;
        using A = scene_main_menu::LayoutGrid::Anchor;
        // The two prize buttons share one cell, column 5 of the second row from the bottom. With
        // the default configuration both exist there but are hidden.
        struct Want {
            const char* name;
            float x, y;
            bool visible;
        } wants[] = {
            {"settings", g.x(1), g.y(1, A::Top), true},      {"share", g.x(6), g.y(1, A::Top), true},
            {"play", g.x(3.5f), g.y(2.5f, A::Bottom), true}, {"prize", g.x(5), g.y(2, A::Bottom), false},
            {"noPrize", g.x(5), g.y(2, A::Bottom), false},
        };
        for (const Want& w : wants) {
            auto b = button(d, w.name);
            ASSERT_FALSE(b.is_null()) << w.name;
            EXPECT_NEAR(b["centre"][0].get<float>(), w.x, 0.1f) << c.device << " " << w.name;
            EXPECT_NEAR(b["centre"][1].get<float>(), w.y, 0.1f) << c.device << " " << w.name;
            EXPECT_EQ(b["visible"].get<bool>(), w.visible) << c.device << " " << w.name;
        }
    }
}

// Changes the configuration while the menu is showing and expects updateScene() alone to swap the
// two buttons and make the announcement, with no time run in between.
TEST_F(MenuTest, ThePrizeButtonsFollowTheDrawAfterARefresh) {
    menutest::Launch l;
    l.sets = {"tellNoPrize2=true"};
    start(l);
    wait(3000);
    EXPECT_TRUE(button(dump(), "noPrize")["visible"].get<bool>());
    EXPECT_FALSE(button(dump(), "prize")["visible"].get<bool>());
    struct Prize : services::PrizeDraw {
        int announced = 0;
        bool showPrizeDialog(eng::Group&) override {
            ++announced;
            return true;
        }
    };
    // Installed after start(), which resets the services. The reference points into the registered
    // object, so it holds until the next reset.
    const int& announced = services::get().emplace<Prize>().announced;
    // The draw has begun: the configuration now says so.
    app_configuration::setCommandLineValues({"prizeShowDate3=1 January 2026 00:00:00"});
    // The device clock starts at 10 January 2026, so a show date of 1 January has already passed
    // and the draw counts as begun.
    scene_main_menu::updateScene();
    EXPECT_TRUE(button(dump(), "prize")["visible"].get<bool>());
    EXPECT_FALSE(button(dump(), "noPrize")["visible"].get<bool>());
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(app_settings::getBool(app_settings::showWelcome));
    // The first announcement turned showWelcome off, so a further refresh must not announce again.
    scene_main_menu::updateScene();
    EXPECT_EQ(announced, 1);
}

// Pins the delay between 2000 and 2200 ms of virtual time after the start. The service is put in
// place once the menu is already up, so the menu has to look it up when the announcement is due
// and not while it is being created.
TEST_F(MenuTest, TheWelcomeAnnouncementComesOnceAfterTheDelay) {
    menutest::Launch l;
    l.sets = {"prizeShowDate3=1 January 2026 00:00:00"};
    start(l);
    struct Prize : services::PrizeDraw {
        int announced = 0;
        bool showPrizeDialog(eng::Group&) override {
            ++announced;
            return true;
        }
    };
    const int& announced = services::get().emplace<Prize>().announced;
    wait(2000);
    EXPECT_EQ(announced, 0);
    wait(200);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(app_settings::getBool(app_settings::showWelcome));
}

// FakeShare records the share panel under the service name "system", which is how the test tells
// it from a share to a single app.
TEST_F(MenuTest, SharingTheGameOpensTheSharePanel) {
    start();
    wait(3000);
    ASSERT_EQ(run("tapName mainMenu.share"), "");
    ASSERT_EQ(share->shared.size(), 1u);
    EXPECT_EQ(share->shared[0].service, "system");
    EXPECT_EQ(share->shared[0].text, scene_main_menu::shareText());
    // Finding the text at position 0 with rfind is a prefix test: the invitation has to open the
    // message, while the store links may stand anywhere after it.
    EXPECT_EQ(share->shared[0].text.rfind("انضم الى #لعبة", 0), 0u);
    EXPECT_NE(share->shared[0].text.find("\nايفون: https://"), std::string::npos);
    EXPECT_NE(share->shared[0].text.find("\nأندرويد: https://"), std::string::npos);
}

// A switch's object is named after the state it shows, so tapping "sound.on" turns the sound off
// and tapping "sound.off" turns it on.
TEST_F(MenuTest, SoundSwitchPlaysTheTapOnlyWhenTurnedOn) {
    start();
    wait(3000);
    ASSERT_EQ(run("tapName mainMenu.settings"), "");
    wait(500);
    ASSERT_EQ(overlay(), "popup_settings");
    ASSERT_TRUE(app_settings::getBool(app_settings::soundOn));
    // Drops the sounds played on the way here, so the counts below belong to the switch alone.
    engine->audio().clearPlayed();
    ASSERT_EQ(run("tapName settings.sound.on"), "");  // off now, silently
    EXPECT_FALSE(app_settings::getBool(app_settings::soundOn));
    EXPECT_EQ(tapsPlayed(played()), 0);
    ASSERT_EQ(run("tapName settings.sound.off"), "");  // on again: the tap is heard
    EXPECT_TRUE(app_settings::getBool(app_settings::soundOn));
    EXPECT_EQ(tapsPlayed(played()), 1);
    // With the sound on again the "off" object is hidden, and the automation refuses to tap what
    // can't be seen.
    EXPECT_EQ(run("tapName settings.sound.off"), "no visible object named \"settings.sound.off\"");

    // The other two switches follow the same naming and also start switched on in a fresh install.
    for (auto [name, key] : {std::pair{"noti", app_settings::localNotiOn}, {"extra", app_settings::extraInfoOn}}) {
        ASSERT_TRUE(app_settings::getBool(key));
        ASSERT_EQ(run(std::string("tapName settings.") + name + ".on"), "");
        EXPECT_FALSE(app_settings::getBool(key)) << name;
        ASSERT_EQ(run(std::string("tapName settings.") + name + ".off"), "");
        EXPECT_TRUE(app_settings::getBool(key)) << name;
    }
}

TEST_F(MenuTest, SettingsLinksOpenTheirPages) {
    // Created before the launch because its address, known once it runs, goes into the
    // configuration.
    testsupport::LocalHttpServer pages([](const testsupport::ReceivedRequest&) { return testsupport::Reply{}; });
    menutest::Launch l;
    l.sets = {"privacyText=الخصوصية", "privacyUrl=\"" + pages.url("/p") + "\"",
              R"(followUsLinks=["xxx", "twitter://m", "fb://m"])"};
    start(l);
    // Has to follow start(), which creates the FakeShare and fills its apps from the device.
    share->apps = {"twitter"};
    wait(3000);
    ASSERT_EQ(run("tapName mainMenu.settings"), "");
    wait(500);
    ASSERT_EQ(run("tapText الخصوصية"), "");
    // This wait ends at the first opened link, so it must come before the other taps. It also
    // fixes the order in which the links are recorded.
    waitForALink();  // the notice opens once its page has answered
    ASSERT_EQ(run("tapName settings.link3"), "");
    ASSERT_EQ(run("tapName settings.link4"), "");
    auto opened = engine->services().record()["opened"];
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0]["url"], pages.url("/p"));
    EXPECT_EQ(opened[1]["url"], app_configuration::getString(app_configuration::developerPageURL));
    EXPECT_EQ(opened[2]["url"], "twitter://m");
    // Back closes the overlay and goes no further.
    back();
    wait(200);
    EXPECT_EQ(overlay(), "");
    EXPECT_EQ(scene(), "scene_main_menu");
    EXPECT_FALSE(engine->quitting());
}

// Goes through three ways of having no page: a refused connection, an error status and an address
// that is just the placeholder "xxx". In each case one link is opened, the shipped copy's.
TEST_F(MenuTest, ThePrivacyNoticeOpensTheShippedCopyWhenItsPageDoesNotAnswer) {
    struct Case {
        std::string why;
        std::string url;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::closedPort()) + "/p"},
        {"the server fails", ""},  // filled with the failing server below
        {"no address", "xxx"},
    };
    // Lives outside the loop so that it still answers, with status 500, when its case comes up.
    testsupport::LocalHttpServer failing([](const testsupport::ReceivedRequest&) { return testsupport::Reply{500}; });
    cases[1].url = failing.url("/p");
    for (auto& c : cases) {
        menutest::Launch l;
        l.sets = {"privacyUrl=\"" + c.url + "\""};
        start(l);
        wait(3000);
        ASSERT_EQ(run("tapName mainMenu.settings"), "");
        wait(500);
        ASSERT_EQ(run("tapName settings.privacy"), "");
        // Gives up after 300 rounds, so a notice that never opens fails at the size check below
        // and doesn't hang the test.
        waitForALink();
        auto opened = engine->services().record()["opened"];
        // Each start() makes a new engine with an empty record, hence one link per case and not a
        // growing list.
        ASSERT_EQ(opened.size(), 1u) << c.why;
        const std::string url = opened[0]["url"];
        EXPECT_EQ(url, privacyNotice::shippedLink()) << c.why;
        // The copy is there and says how long the draw's data stays.
        auto page = eng::readFile(url.substr(std::string("file://").size()));
        ASSERT_TRUE(page.has_value()) << url;
        EXPECT_NE(page->find("prizeRetentionDays"), std::string::npos);
        EXPECT_TRUE(dump()["privacyNotice"]["shipped"].get<bool>()) << c.why;
    }
}

// Arabic counts 3 to 10 with the plural نجوم and from 11 with the singular نجمة, so 10 and 11 test
// both sides of the change. The "demo" scene will do, as the text needs the configuration but no
// menu.
TEST_F(MenuTest, StarsShareTextPluralForms) {
    start(menutest::Launch(), "demo");
    const std::string tail = " في #لعبة #نسمة #رمضان #مسابقة من #وردانة\nايفون: ";
    std::pair<int, const char*> cases[] = {{10, "جمعت 10 نجوم"},
                                           {3, "جمعت 3 نجوم"},
                                           {11, "جمعت 11 نجمة"},
                                           {20, "جمعت 20 نجمة"}};
    for (auto [n, head] : cases) {
        std::string t = popup_starsCong::shareText(n);
        EXPECT_EQ(t.rfind(std::string(head) + tail, 0), 0u) << t;
        EXPECT_NE(t.find("\nأندرويد: "), std::string::npos);
    }
}

// Thirteen days of 3 stars and one of 2 make 41. The progress is written before start(), which
// reloads the stores from the documents directory.
TEST_F(MenuTest, TheCongratulationComesOnceForTheHighestBand) {
    // Day 14 and before: 41 stars; the last congratulation was at 10.
    setStars({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2});
    setSettings({{"maxSolvedLevelKey", 14}, {"starsShared", 1}, {"appRatingAskedOn", 9}, {"regNasmaAsked", 10}});
    start();
    toDays();
    ASSERT_EQ(overlay(), "popup_starsCong");
    // The stored band goes from 1 straight to 3, so the band in between gets no congratulation of
    // its own.
    EXPECT_EQ(app_settings::getInt(app_settings::starsShared), 3);
    wait(2000);
    EXPECT_TRUE(hasText("41"));

    // The first four seconds Back does nothing, not even on the days below.
    back();
    // About two seconds have passed since the overlay came up. The next wait of 2100 ms takes it
    // beyond the four seconds, after which the same key closes it.
    EXPECT_EQ(overlay(), "popup_starsCong");
    EXPECT_EQ(scene(), "scene_levels");
    wait(2100);
    back();
    wait(300);
    EXPECT_EQ(overlay(), "");
    EXPECT_EQ(scene(), "scene_levels");

    // Shown again: nothing more to congratulate.
    ASSERT_EQ(run("goto scene_levels"), "");
    wait(100);
    EXPECT_EQ(overlay(), "");
}

// Six days of 3 stars and one of 2 make 20. The coin is tied to that total and not to the network,
// so sharing the same 20 stars again on another network pays nothing.
TEST_F(MenuTest, TheFirstShareAtATotalEarnsOneCoin) {
    setStars({3, 3, 3, 3, 3, 3, 2});
    setSettings({{"firstOpen", false}, {"maxSolvedLevelKey", 7}, {"starsShared", 1}, {"appRatingAskedOn", 9}});
    start();
    toDays();
    ASSERT_EQ(overlay(), "popup_starsCong");
    // update() takes a difference, not a new balance: adding 4 minus the present coins leaves 4,
    // whatever the player started with.
    coinsManager::update(4 - coinsManager::coins());
    wait(3000);
    share->apps = {"twitter"};
    ASSERT_EQ(run("tapName starsCong.twitter"), "");
    // The coin is paid at the tap, before the share itself is handed over.
    EXPECT_EQ(coinsManager::coins(), 5);
    EXPECT_TRUE(share->shared.empty()) << "handed over 600 ms later";
    wait(600);
    ASSERT_EQ(share->shared.size(), 1u);
    EXPECT_EQ(share->shared[0].service, "twitter");
    EXPECT_EQ(share->shared[0].text, popup_starsCong::shareText(20));
    EXPECT_EQ(share->shared[0].image, eng::joinPath(docs, "Q.png"));
    // The picture must exist on disk by the time the share is handed over, since the service gets
    // just its path.
    EXPECT_TRUE(eng::readFile(eng::joinPath(docs, "Q.png")).has_value());
    // The picture's extras are put away again.
    EXPECT_FALSE(hasText("في"));
    EXPECT_TRUE(hasText("انشر النتيجة (وأحصل على مساعدة)"));

    ASSERT_EQ(run("tapName starsCong.facebook"), "");
    wait(600);
    // The second share still goes out; it is the reward that is withheld.
    EXPECT_EQ(share->shared.size(), 2u);
    EXPECT_EQ(coinsManager::coins(), 5);
    EXPECT_EQ(app_settings::getInt(app_settings::starsSharedAwarded), 20);
    // A total above the stored 20 earns again, which brings the balance from 5 to 6.
    EXPECT_TRUE(popup_starsCong::rewardShare(40));
    EXPECT_EQ(coinsManager::coins(), 6);
}

// Four days of 3 stars make 12, enough for the first congratulation at 10.
TEST_F(MenuTest, ANetworkWithoutItsAppIsGreyAndInert) {
    setStars({3, 3, 3, 3});
    setSettings({{"maxSolvedLevelKey", 4}});
    menutest::Launch l;
    l.device = "android-tablet";  // only Facebook
    start(l);
    toDays();
    wait(3000);
    ASSERT_EQ(overlay(), "popup_starsCong");
    // The tap succeeds, so the grey button is still there to be hit. The wait outlasts the 600 ms
    // a share takes, so an empty list means that none was started.
    ASSERT_EQ(run("tapName starsCong.whatsapp"), "");
    wait(700);
    EXPECT_TRUE(share->shared.empty());
    ASSERT_EQ(run("tapName starsCong.facebook"), "");
    wait(700);
    ASSERT_EQ(share->shared.size(), 1u);
    EXPECT_EQ(share->shared[0].service, "facebook");
}

// The promoted game's tile and its name stand clear of the prize draw's button, whichever of the
// cell's two shows, on every screen; without one the tile keeps its cell.
TEST_F(MenuTest, ThePromotedGamesNameStaysClearOfThePrizeButton) {
    struct Case {
        const char* device;
        std::string set;
        const char* button;
    };
    const std::vector<Case> cases = {
        {"iphone8", "prizeShowDate3=\"1 January 2026 00:00:01\"", "prize"},
        {"iphonex", "prizeShowDate3=\"1 January 2026 00:00:01\"", "prize"},
        {"ipad", "prizeShowDate3=\"1 January 2026 00:00:01\"", "prize"},
        {"android-small", "prizeShowDate3=\"1 January 2026 00:00:01\"", "prize"},
        {"android-tablet", "prizeShowDate3=\"1 January 2026 00:00:01\"", "prize"},
        {"iphone8", "tellNoPrize2=true", "noPrize"},
    };
    // Rectangles are x, y, width and height. The comparisons are strict, so edges that merely
    // touch don't overlap: with one tile from 0 to 10 and another from 10 to 20, 10 < 10 is false.
    auto overlap = [](const nlohmann::json& a, const nlohmann::json& b) {
        return a[0].get<float>() < b[0].get<float>() + b[2].get<float>() &&
               b[0].get<float>() < a[0].get<float>() + a[2].get<float>() &&
               a[1].get<float>() < b[1].get<float>() + b[3].get<float>() &&
               b[1].get<float>() < a[1].get<float>() + a[3].get<float>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.button);
        menutest::Launch l;
        l.device = c.device;
        // The label is set because it makes the tile taller and moves it towards the buttons
        // below, which is the tight case.
        l.sets = {"wardanaAdsText=\"<إعلان>\"", c.set};
        start(l, "demo");
        struct Games : services::AdBanner {
            std::optional<services::PromotedGame> pickGame() override {
                return services::PromotedGame{"res/ui/ad_game_suwar.png", "صورة وكلمة", "https://example.org/g"};
            }
        };
        services::get().emplace<Games>();
        ASSERT_EQ(run("goto scene_main_menu"), "");
        wait(3000);
        auto d = dump();
        auto tile = button(d, "crossPromo"), prize = button(d, c.button), play = button(d, "play");
        // A hidden button would make the overlap checks below meaningless, so the expected one
        // must be showing first.
        ASSERT_TRUE(prize["visible"].get<bool>());
        EXPECT_FALSE(overlap(tile["rect"], prize["rect"])) << tile << prize;
        EXPECT_FALSE(overlap(tile["rect"], play["rect"])) << tile << play;
    }
}

// A label of "xxx" counts as no label: its text is not shown and the tile stays centred in its
// cell.
TEST_F(MenuTest, ThePromotedGameTileTakesItsCellAndItsLink) {
    struct Case {
        const char* label;
        bool shifted;
    } cases[] = {{"<إعلان>", true}, {"xxx", false}};
    for (const Case& c : cases) {
        menutest::Launch l;
        l.sets = {std::string("wardanaAdsText=") + c.label};
        // start() puts the default services back: the game is installed before the menu is entered.
        start(l, "demo");
        struct Games : services::AdBanner {
            std::optional<services::PromotedGame> pickGame() override {
                return services::PromotedGame{"res/ui/ad_wardana.png", "وردانة", "https://example.org/g"};
            }
        };
        services::get().emplace<Games>();
        ASSERT_EQ(run("goto scene_main_menu"), "");
        wait(3000);
        auto d = dump();
        auto tile = button(d, "crossPromo");
        ASSERT_FALSE(tile.is_null()) << c.label;
        scene_main_menu::LayoutGrid g(d["content"]["width"], d["content"]["height"]);
        EXPECT_NEAR(tile["centre"][0].get<float>(), g.x(6), 0.1f);
        // With a label the tile's centre moves down by half of a tile plus 6, so a tile of 60
        // would move by 33. The grid gets no insets here, as the default device is used.
        float y = g.y(3, scene_main_menu::LayoutGrid::Anchor::Bottom) + (c.shifted ? (g.tile + 6) / 2 : 0);
        EXPECT_NEAR(tile["centre"][1].get<float>(), y, 0.1f) << c.label;
        EXPECT_EQ(hasText("<إعلان>"), c.shifted);
        EXPECT_TRUE(hasText("وردانة"));
        ASSERT_EQ(run("tapName mainMenu.crossPromo"), "");
        auto opened = engine->services().record()["opened"];
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]["url"], "https://example.org/g");
    }
    // No game to promote: no tile.
    start();
    wait(3000);
    // After start() has put the default services back the button is missing altogether, unlike the
    // prize buttons, which exist while hidden.
    EXPECT_TRUE(button(dump(), "crossPromo").is_null());
}

namespace {

// Two rows of the second card, registered out of order; the second opens a dialog of its own.
int firstRowTaps = 0;
// Runs during static initialisation, so the rows are there for every test in this binary. The row
// with order 20 is added before the one with 10 to show that the card sorts them. The && makes the
// second call depend on the first returning true.
[[maybe_unused]] const bool rowsAdded =
    settingsMore::addRow({20, "test.dialogRow", "نافذة", "",
                          [](settingsMore::Host& host) {
                              auto note = host.front().add<eng::Text>("نافذة الصف", "", 40);
                              note->name = "test.note";
                              // A weak pointer, so the Back handler doesn't keep the text alive
                              // once the card and its contents are gone.
                              std::weak_ptr<eng::Text> weak = note;
                              // Takes one Back: it removes the dialog, clears itself so that the
                              // next Back reaches the card, and returns true to say the key was
                              // used.
                              host.setOnBack([weak, &host] {
                                  if (auto n = weak.lock()) n->removeSelf();
                                  host.setOnBack(nullptr);
                                  return true;
                              });
                          }}) &&
    settingsMore::addRow(
        {10, "test.firstRow", "صف أول", "res/ui/settings_icon_more.png", [](settingsMore::Host&) { ++firstRowTaps; }});

// Gives the y of the first text that matches, growing downwards. A missing text gives -1, so
// callers check for a value above 0 before comparing positions.
float textY(const nlohmann::json& d, const std::string& text) {
    for (auto& t : d["texts"])
        if (t["text"] == text) return t["y"];
    return -1;
}

}  // namespace

// Follows Back through three layers, the row's dialog, the second card and then the first, and
// afterwards checks that the close button drops them all at once.
TEST_F(MenuTest, TheSecondSettingsCardShowsItsRowsAndBackLeavesItStepByStep) {
    start();
    wait(3000);
    ASSERT_EQ(run("tapName mainMenu.settings"), "");
    wait(500);
    ASSERT_EQ(run("tapName settings.more"), "");
    wait(500);
    nlohmann::json d = dump();
    EXPECT_FALSE(hasText("الصوت"));
    ASSERT_GT(textY(d, "صف أول"), 0);
    EXPECT_LT(textY(d, "صف أول"), textY(d, "نافذة"));  // by order, not by registration
    EXPECT_LT(textY(d, settingsMore::kTitle), textY(d, "صف أول"));

    ASSERT_EQ(run("tapName test.firstRow"), "");
    // The counter is global and is not reset, so this exact number holds while no other tap in the
    // same process reaches the row.
    EXPECT_EQ(firstRowTaps, 1);
    ASSERT_EQ(run("tapName test.dialogRow"), "");
    ASSERT_TRUE(hasText("نافذة الصف"));
    back();  // the row's dialog takes the first Back
    EXPECT_FALSE(hasText("نافذة الصف"));
    EXPECT_TRUE(hasText("صف أول"));
    back();  // then the first card comes back
    wait(500);
    EXPECT_EQ(overlay(), "popup_settings");
    EXPECT_TRUE(hasText("الصوت"));
    EXPECT_FALSE(hasText("صف أول"));
    back();
    wait(200);
    EXPECT_EQ(overlay(), "");

    // The second card's close button closes the whole overlay, its dialog with it.
    ASSERT_EQ(run("tapName mainMenu.settings"), "");
    wait(500);
    ASSERT_EQ(run("tapName settings.more"), "");
    wait(500);
    ASSERT_EQ(run("tapName test.dialogRow"), "");
    // Tapped with the dialog still open, so the dialog's Back handler gets no chance to run and
    // closing has to clean up by itself.
    ASSERT_EQ(run("tapName settings.moreClose"), "");
    wait(300);
    EXPECT_EQ(overlay(), "");
    EXPECT_FALSE(hasText("نافذة الصف"));
}

TEST_F(MenuTest, TheAccountRowsCopyAndShareTheCodeAndDeleteOnlyOnceConfirmed) {
    accountRows::addRows();
    writeDoc("account", R"({"objectId":"acc1","sessionToken":"r:t","code":"UN2W7B64QE2SJEZ9NZBSA64R"})");
    // start() resets the stores and services but not the account, so the test does it here, after
    // the file is written and before the game reads it.
    account::resetRun();
    start();
    wait(3000);
    // Starts from the main menu, so the overlay must be closed before each use. A failed ASSERT
    // inside leaves just this lambda, and the test goes on.
    auto openRow = [&](const char* row) {
        ASSERT_EQ(run("tapName mainMenu.settings"), "");
        wait(500);
        ASSERT_EQ(run("tapName settings.more"), "");
        wait(500);
        ASSERT_EQ(run(std::string("tapName ") + row), "");
        wait(700);
    };
    // The 24 stored characters are grouped by four with dashes. The dialog shows them as two lines
    // of three groups, while the clipboard, the shared text and the dump have them in one piece.
    const std::string grouped = "UN2W-7B64-QE2S-JEZ9-NZBS-A64R";
    openRow("settings.saveProgress");
    EXPECT_TRUE(hasText("UN2W-7B64-QE2S"));
    EXPECT_TRUE(hasText("JEZ9-NZBS-A64R"));
    EXPECT_EQ(dump()["account"]["code"], grouped);
    ASSERT_EQ(run("tapName saveProgress.copy"), "");
    EXPECT_EQ(engine->textInput().clipboard(), grouped);
    EXPECT_TRUE(share->shared.empty()) << "copy is not share";
    ASSERT_EQ(run("tapName saveProgress.share"), "");
    ASSERT_EQ(share->shared.size(), 1u);
    EXPECT_NE(share->shared[0].text.find(grouped), std::string::npos);
    back();  // the dialog, then the code leaves the dump
    wait(700);
    EXPECT_TRUE(dump()["account"]["code"].is_null());
    // Two more Backs are needed, one from the second card to the first and one to close the
    // overlay, so that openRow() finds the main menu again.
    back();
    back();
    wait(300);
    ASSERT_EQ(overlay(), "");

    openRow("settings.deleteData");
    ASSERT_EQ(run("tapName deleteData.cancel"), "");
    wait(700);
    EXPECT_FALSE(account::deletionQueued());
    EXPECT_FALSE(hasText("إلغاء"));
    // Cancelling closed just the dialog and left the second card open, so the row can be tapped
    // directly without openRow().
    ASSERT_EQ(run("tapName settings.deleteData"), "");
    wait(700);
    ASSERT_EQ(run("tapName deleteData.confirm"), "");
    wait(100);
    // No backend here: the deletion waits for the next sync, and says so.
    EXPECT_TRUE(account::deletionQueued());
    EXPECT_TRUE(hasText("سيتم الحذف عند الاتصال بالإنترنت"));
    // The pending flag has to be in the stored account file as well as in memory, so that the
    // request is not lost with the process.
    EXPECT_NE(eng::readFile(eng::joinPath(docs, "account"))->find("\"deletePending\":true"), std::string::npos);
}
