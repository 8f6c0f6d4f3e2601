/*
 * Exercises the engine's services and the sweeping of leftover temporary files. Alerts and shares
 * are checked through Automation, which taps texts and dumps what was recorded, in place of a
 * player and real apps. The tests on restarts destroy the engine and build another on the same
 * documents folder, so whatever the second one knows of the first must have come from disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include "engine/automation/automation.h"
#include "engine/core/files.h"
#include "engine/services/services.h"
#include "engine_fixture.h"

using namespace eng;

TEST_F(EngineTest, AlertButtonsAnswerAndTheAlertKeepsTouchesFromBelow) {
    e().setContentSize(800, 1200);
    // Neither a button index nor the -1 that cancel gives, so it shows that no answer has come
    // yet.
    int answer = -2;
    e().services().alerts().show("تنبيه", "هل تريد المتابعة؟", {"نعم", "لا"}, [&](int i) { answer = i; });
    EXPECT_TRUE(e().services().alerts().shown());
    auto& a = Automation::instance();
    // runLine returns an empty string on success and an error text otherwise.
    EXPECT_EQ(a.runLine(e(), "tapText هل تريد المتابعة؟"), "");  // the message itself does nothing
    EXPECT_EQ(answer, -2);
    EXPECT_EQ(a.runLine(e(), "tapText لا"), "");
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(e().services().alerts().shown());
    int id = e().services().alerts().show("", "x", {"OK"}, [&](int i) { answer = i; });
    e().services().alerts().cancel(id);
    EXPECT_EQ(answer, -1);
}

TEST_F(EngineTest, OpenedLinksAndSharesAreRecordedAndSharesLandInTheOutbox) {
    EXPECT_TRUE(e().services().urls().open("https://example.org/page"));
    EXPECT_FALSE(e().services().urls().open(""));
    std::string pic = (docs_ / "pic.png").string();
    std::ofstream(pic) << "not really a png";
    EXPECT_TRUE(e().services().share().share("whatsapp/../x", "نص المشاركة", pic));
    auto dump = Automation::instance().dump(e());
    ASSERT_EQ(dump["opened"].size(), 1u);
    EXPECT_EQ(dump["opened"][0]["url"], "https://example.org/page");
    ASSERT_EQ(dump["shares"].size(), 1u);
    std::string image = dump["shares"][0]["image"];
    // The service name cannot steer the file out of the outbox.
    EXPECT_EQ(image.find(joinPath(docs_.string(), "outbox/")), 0u);
    EXPECT_EQ(image.find(".."), std::string::npos);
    EXPECT_EQ(readFile(image).value_or(""), "not really a png");
    // The text is saved beside the picture under the same name, with the four characters of .png
    // replaced by .txt.
    std::string txt = image.substr(0, image.size() - 4) + ".txt";
    EXPECT_EQ(readFile(txt).value_or(""), "نص المشاركة");
    // The device profile says which apps are there (iphone8 has them all, android-small none).
    EXPECT_TRUE(e().services().share().isInstalled("instagram"));
    start("android-small");
    EXPECT_FALSE(e().services().share().isInstalled("instagram"));
}

TEST_F(EngineTest, LocalNotificationsSurviveARestartAndComeWhenTheirTimeComes) {
    std::vector<std::string> got;
    // The delay is in seconds while advance takes milliseconds, so this one is due after 60'000
    // and the next after 7'200'000.
    e().services().notifications().schedule(60, {"غداً لغز جديد", 1, "", {{"day", 2}}});
    e().services().notifications().schedule(7200, {"later", 0, "", {}});
    // A new run of the game reads the schedule back.
    auto docs = docs_;
    eng_.reset();
    EngineOptions o;
    o.headless = o.virtualTime = true;
    o.audio = false;
    o.docsDir = docs.string();
    o.startWallMs = 1'700'000'000'000;
    eng_ = std::make_unique<Engine>(o);
    e().events().add(kEventNotification, [&](const nlohmann::json& n) { got.push_back(n["text"]); });
    EXPECT_EQ(e().services().notifications().pending().size(), 2u);
    e().advance(59'000);
    EXPECT_TRUE(got.empty());
    e().advance(1'000);
    EXPECT_EQ(got, (std::vector<std::string>{"غداً لغز جديد"}));
    e().services().notifications().cancelAll();
    // Goes well past the 7200 seconds of the second notification, which would come here had
    // cancelAll left it.
    e().advance(8'000'000);
    EXPECT_EQ(got.size(), 1u);
    // A broken schedule file is an empty schedule.
    std::ofstream(docs / "local_notifications.json") << "{not json";
    eng_.reset();
    eng_ = std::make_unique<Engine>(o);
    EXPECT_TRUE(e().services().notifications().pending().empty());
}

TEST(Files, SweepRemovesOnlyLeftoverTemporaryFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("nasma-sweep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A leftover is a dot, a name, another dot and six characters. The name .hidden has no such
    // ending and .level_stars.abc ends in only three characters, so both stay.
    for (const char* n : {".coins.a1B2c3", ".settings.XyZ987", "coins", ".hidden", "notes.txt", ".level_stars.abc"})
        std::ofstream(dir / n) << "x";
    EXPECT_EQ(sweepTemporaryFiles(dir.string()), 2);
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", ".level_stars.abc", "coins", "notes.txt"}));
    std::filesystem::remove_all(dir);
}

TEST_F(EngineTest, AStartSweepsTheDownloadsAKilledRunLeftInTheTemporaryFolder) {
    auto docs = docs_;
    auto tmp = docs / "tmp";
    // The sweep runs when an engine starts, so the fixture's own engine goes first and the files
    // are planted before the next one is built.
    eng_.reset();
    for (const char* n : {".promo.Ab12Cd", ".gameicon-00ff.x9Y8z7", "promo", "gameicon-00ff"})
        std::ofstream(tmp / n) << "x";
    EngineOptions o;
    o.headless = o.virtualTime = true;
    o.audio = false;
    o.docsDir = docs.string();
    eng_ = std::make_unique<Engine>(o);
    std::vector<std::string> left;
    for (auto& f : std::filesystem::directory_iterator(tmp)) left.push_back(f.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"gameicon-00ff", "promo"}));
}

TEST_F(EngineTest, AShareWithAPipeInThePicturesPlaceGoesOnWithoutThePicture) {
    std::string pic = (docs_ / "Q.png").string();
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a share
    // that simply read the picture would hang here. The share still succeeds and is recorded with
    // an empty image.
    ASSERT_EQ(::mkfifo(pic.c_str(), 0644), 0);
    EXPECT_TRUE(e().services().share().share("whatsapp", "نص", pic));  // no one writes the pipe: no wait
    auto shares = Automation::instance().dump(e())["shares"];
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["image"], "");
}
