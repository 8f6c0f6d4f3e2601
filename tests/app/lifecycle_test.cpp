/*
 * Checks what start-up, suspending, resuming, push messages and failing writes do to the player's
 * coins, settings and ads. A test launches the game, drives it with automation steps, and then
 * reads the dump, the shared log of the ad fakes, or the stores themselves. Several launches
 * inside one test share a documents folder, so whatever an earlier one saved is still there for
 * the next. Where only one step's calls matter, the log is cleared just before that step.
 */
#include "lifecycle_env.h"
#include "../support/file_size_limit.h"
#include "app/lifecycle.h"
#include "events/comm_eventRecorder.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"

using namespace lifetest;

namespace {
// A player who has played before: the first opening is behind them, the last ad long ago.
class ReturningPlayer : public LifecycleTest {
protected:
    void startReturning() {
        // An hour before the launch, in seconds; the epoch time comes in milliseconds.
        long long longAgo = *calendar::deviceTimeToEpochMs(Launch().deviceTime) / 1000 - 3600;
        // 51 is also what a start on the default date stores, so this launch is not the first of
        // its day.
        writeDoc("settings", {{"firstOpen", false}, {"lastOpenedDay", 51}});
        writeDoc("EventRecorder", {{"fullscreenAdShown", longAgo}, {"fullscreenAdShown_n", 1}});
        start();
    }
};
}  // namespace

TEST_F(LifecycleTest, AFreshInstallGetsItsGrantOnceAndNoEntranceAd) {
    Launch android;
    android.device = "android";  // iOS keeps no crash log
    start(android);
    EXPECT_EQ(coinsManager::coins(), coinsManager::kWelcomeGrant);
    EXPECT_FALSE(app_settings::getBool(app_settings::firstOpen));
    // The first opening records the event although no ad was loaded, as the next line shows.
    EXPECT_TRUE(comm_eventRecorder::hasOccurredRecently("fullscreenAdShown", 1));
    EXPECT_EQ(count("load enterance"), 0);
    // The daily check of a first opening stores the day and gives nothing.
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 51);
    EXPECT_EQ(app_settings::getInt(app_settings::aggregateOpens), 0);
    EXPECT_EQ(coinsManager::coins(), coinsManager::kWelcomeGrant);
    // The start resumes the networks in their order, and says so in the crash log.
    EXPECT_EQ(log, (Log{"video resume", "banner resume", "fullscreen resume"}));
    EXPECT_NE(std::find(crashLog.begin(), crashLog.end(),
                        std::string(comm_crash_report::kPrefix) + "app event applicationStart"),
              crashLog.end());
    // Spent to nothing, the balance stays at nothing, in this run and the next.
    coinsManager::update(-coinsManager::kWelcomeGrant);
    EXPECT_EQ(coinsManager::coins(), 0);
    start();
    EXPECT_EQ(coinsManager::coins(), 0);
}

TEST_F(ReturningPlayer, ResumeAfterASuspensionDecidesSessionAndEntranceAd) {
    struct Case {
        int suspendedSec;
        bool newSession, preload;
    };
    // The limits lie between the cases: a new session begins somewhere above 30 and up to 50
    // seconds, the entrance ad above 50 and up to 70. The case with a preload has to come last:
    // start() keeps the log, and its extra load would make the count at the next start 2 instead
    // of 1.
    for (Case c : {Case{30, false, false}, Case{50, true, false}, Case{70, true, true}}) {
        SCOPED_TRACE(c.suspendedSec);
        startReturning();
        EXPECT_EQ(count("load enterance"), 1);  // at start
        log.clear();
        // A marker: a new session resets the parameters, so the flag survives only when the old
        // session goes on.
        app::sessionParams().batteryPlug = true;
        ASSERT_EQ(run("suspend"), "");
        EXPECT_EQ(log, (Log{"banner pause", "fullscreen pause", "video pause"}));
        wait(c.suspendedSec * 1000);
        log.clear();
        ASSERT_EQ(run("resume"), "");
        // Not the order of a launch, which resumes video first and fullscreen last.
        EXPECT_EQ(log, (Log{"fullscreen resume", "video resume", "banner resume"}));
        EXPECT_EQ(app::lifecycle::session(), c.newSession ? 2 : 1);
        EXPECT_EQ(app::sessionParams().batteryPlug, !c.newSession);
        EXPECT_TRUE(dump()["lifecycle"]["resumeTimerPending"].get<bool>());
        // The timer runs in all three cases and ends 600 ms after the resume: at 599 nothing is
        // loaded yet, and the next millisecond decides.
        wait(599);
        EXPECT_EQ(count("load enterance"), 0);
        wait(1);
        EXPECT_EQ(count("load enterance"), c.preload ? 1 : 0);
        EXPECT_FALSE(app::lifecycle::resumeTimerPending());
    }
}

TEST_F(ReturningPlayer, ASuspendWithin600msOfAResumeCancelsTheEntranceAd) {
    startReturning();
    ASSERT_EQ(run("suspend"), "");
    wait(70000);
    log.clear();
    ASSERT_EQ(run("resume"), "");
    // 100 ms short of the timer's end. After 70 seconds away the ad would have been due, so it is
    // the second suspend that keeps it from loading.
    wait(500);
    ASSERT_EQ(run("suspend"), "");
    EXPECT_FALSE(app::lifecycle::resumeTimerPending());
    wait(5000);
    EXPECT_EQ(count("load enterance"), 0);
    auto events = dump()["lifecycle"]["events"];
    // Start, suspend, resume, suspend: the last is at index 3.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3]["name"], "applicationSuspend");
    EXPECT_EQ(events[2]["name"], "applicationResume");
}

TEST_F(LifecycleTest, WatchedVideosAndShownAdsAreCounted) {
    start();
    ASSERT_TRUE(video->onWatched && ads->onShown);
    video->onWatched();
    EXPECT_EQ(coinsManager::coins(), coinsManager::kWelcomeGrant + 1);
    // The first opening recorded the event too; 200 seconds put it outside the 120 asked about, so
    // what is found after onShown is the new one.
    wait(200000);
    EXPECT_FALSE(comm_eventRecorder::hasOccurredRecently("fullscreenAdShown", 120));
    ads->onShown("P1");
    EXPECT_TRUE(comm_eventRecorder::hasOccurredRecently("fullscreenAdShown", 0));
}

TEST_F(LifecycleTest, PushMessagesWithoutDataShowTheSystemAlert) {
    start();
    // The quotes keep the two words together as the text; what follows the text is read as JSON
    // data, as the last line of this test shows.
    ASSERT_EQ(run("push \"عرض جديد\""), "");
    EXPECT_TRUE(dump()["alert"].get<bool>());
    EXPECT_TRUE(hasText("نسمة رمضان!"));
    EXPECT_TRUE(hasText("عرض جديد"));
    ASSERT_TRUE(hasText("حسناً"));
    ASSERT_EQ(run("tapText حسناً"), "");
    EXPECT_FALSE(dump()["alert"].get<bool>());
    EXPECT_EQ(dump()["lifecycle"]["pushes"][0]["text"], "عرض جديد");
    EXPECT_EQ(run("push"), "push takes TEXT [JSON]");
    EXPECT_EQ(run("push hi {broken"), "push: the data is not JSON");
}

TEST_F(LifecycleTest, ANewReleaseIsOfferedOnlyWhenItIsHigher) {
    // The installed release of the iphone8 profile is 2.1.
    struct Case {
        std::string data;
        bool offered;
    };
    // The release may come as a number or as a string holding one, and has to be above 2.1: 3 and
    // "2.5" are offered, 2.1 and 1 are not. Text that is no number, an array, a missing number,
    // another type and data that is no object are all passed over without an alert.
    for (const Case& c :
         {Case{R"({"type":"new release","releaseNumber":3})", true},
          Case{R"({"type":"new release","releaseNumber":"2.5","dialogBody":"نسخة أجمل"})", true},
          Case{R"({"type":"new release","releaseNumber":2.1})", false},
          Case{R"({"type":"new release","releaseNumber":"2.1"})", false},
          Case{R"({"type":"new release","releaseNumber":1})", false},
          Case{R"({"type":"new release","releaseNumber":"soon"})", false},
          Case{R"({"type":"new release","releaseNumber":[3]})", false}, Case{R"({"type":"new release"})", false},
          Case{R"({"type":"sale","releaseNumber":9})", false}, Case{R"(5)", false}, Case{R"("new release")", false},
          Case{R"([{"type":"new release","releaseNumber":9}])", false}}) {
        SCOPED_TRACE(c.data);
        start();
        ASSERT_EQ(run("push hi " + c.data), "");
        EXPECT_EQ(dump()["alert"].get<bool>(), c.offered);
        EXPECT_EQ(hasText("يتوفر تحديث للتطبيق"), c.offered);
        EXPECT_FALSE(hasText("نسمة رمضان!"));                                // data never falls back to the plain alert
        EXPECT_EQ(engine->services().notifications().pending().size(), 3u);  // the plan is untouched
        if (c.offered && c.data.find("dialogBody") != std::string::npos) {
            EXPECT_TRUE(hasText("نسخة أجمل"));
        }
        if (c.offered && c.data.find("dialogBody") == std::string::npos) {
            EXPECT_TRUE(hasText("يحوي تحسينات وإضافات. هل تريد التحديث الان ؟"));
        }
    }
    // "نعم" opens the game's store page; "لاحقا" only closes.
    start();
    ASSERT_EQ(run(R"(push hi {"type":"new release","releaseNumber":3})"), "");
    ASSERT_EQ(run("tapText لاحقا"), "");
    EXPECT_TRUE(dump()["opened"].empty());
    ASSERT_EQ(run(R"(push hi {"type":"new release","releaseNumber":3})"), "");
    ASSERT_EQ(run("tapText نعم"), "");
    ASSERT_EQ(dump()["opened"].size(), 1u);
    EXPECT_EQ(dump()["opened"][0]["url"], app_configuration::getString(app_configuration::appPageLinkKey));
}

TEST_F(LifecycleTest, ALaunchFromANotificationHandsItsDataOn) {
    Launch l;
    // The message sits under custom and is handed on when the outer type is remote; the cases
    // below carry another outer type, even where custom holds a valid offer.
    l.launchNotification = {{"type", "remote"}, {"custom", {{"type", "new release"}, {"releaseNumber", 9}}}};
    start(l);
    EXPECT_TRUE(hasText("يتوفر تحديث للتطبيق"));
    // Another kind, or no custom data, changes nothing.
    for (nlohmann::json n :
         {nlohmann::json{{"type", "other"}, {"custom", {{"type", "new release"}, {"releaseNumber", 9}}}},
          nlohmann::json{{"type", "local"}},
          // Wrong types read as their defaults; none stops the start.
          nlohmann::json{{"type", 5}, {"custom", nlohmann::json::object()}},
          nlohmann::json{{"type", nlohmann::json::array()},
                         {"custom", {{"type", "new release"}, {"releaseNumber", 9}}}},
          nlohmann::json{{"type", "local"}, {"custom", 5}},
          nlohmann::json{{"type", "local"}, {"custom", {{"type", 7}, {"releaseNumber", "x"}}}}}) {
        l.launchNotification = n;
        start(l);
        EXPECT_FALSE(dump()["alert"].get<bool>()) << n;
    }
}

TEST_F(LifecycleTest, InboxMessagesArriveWithinASecondAndOnce) {
    start();
    ASSERT_TRUE(eng::dropPushMessage(docs, "الأول", nullptr));
    ASSERT_TRUE(eng::dropPushMessage(docs, "الثاني", {{"type", "sale"}}));
    // A damaged message is kept aside and passed over.
    ASSERT_TRUE(eng::writeFileAtomic(eng::joinPath(eng::pushInboxDir(docs), "000-broken.json"), "{\"text\":"));
    wait(1000);
    auto pushes = dump()["lifecycle"]["pushes"];
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0]["text"], "الأول");
    EXPECT_TRUE(pushes[0]["data"].is_null());
    EXPECT_EQ(pushes[1]["data"]["type"], "sale");
    EXPECT_TRUE(eng::fileExists(eng::joinPath(eng::pushInboxDir(docs), "000-broken.json.unreadable")));
    // The list of pushes starts empty with a launch, so a message left in the inbox would show up
    // here a second time.
    start();
    wait(2000);
    EXPECT_TRUE(dump()["lifecycle"]["pushes"].empty());
}

TEST_F(LifecycleTest, TheSimulatorKeepsPushMessagesForARealDevice) {
    Launch l;
    l.device = "iphone8-simulator";
    start(l);
    ASSERT_TRUE(eng::dropPushMessage(docs, "لاحقاً", nullptr));
    wait(2000);
    EXPECT_TRUE(dump()["lifecycle"]["pushes"].empty());
    // The same folder on the default device: the message was left in the inbox and is taken now.
    start();
    wait(1000);
    EXPECT_EQ(dump()["lifecycle"]["pushes"].size(), 1u);
}

// A disk that takes no write: the player is told once, plays on from memory, and the stores are
// written when there is room again, with no further change needed.
TEST_F(LifecycleTest, AFullDiskIsToldOnceAndTheProgressIsWrittenWhenThereIsRoom) {
    const std::string title = "تعذّر حفظ تقدمك";
    start();
    wait(1000);
    const int before = coinsManager::coins();
    {
        // Holds until the closing brace; from there on writes can succeed again.
        testsupport::FileSizeLimit full(1);
        coinsManager::update(5);
        EXPECT_TRUE(dump()["alert"].get<bool>());
        EXPECT_TRUE(hasText(title));
        EXPECT_TRUE(hasText("لا توجد مساحة كافية على الجهاز. أفرغ بعض المساحة ليُحفظ تقدمك."));
        EXPECT_TRUE(dump()["storage"]["outOfSpace"].get<bool>());
        ASSERT_EQ(run("tapText حسناً"), "");
        EXPECT_FALSE(dump()["alert"].get<bool>());
        // Said once: more failed writes show nothing more, and the game plays on.
        coinsManager::update(2);
        app_settings::set(app_settings::shareTimes, 1);
        EXPECT_FALSE(dump()["alert"].get<bool>());
        // 5 + 2: both changes count in memory though neither could be written.
        EXPECT_EQ(coinsManager::coins(), before + 7);
        wait(60000);
    }
    // Lifting the limit alone changes nothing; the flag falls with the next successful try.
    EXPECT_TRUE(dump()["storage"]["outOfSpace"].get<bool>());
    wait(31000);  // room again: the next try writes every store that fell behind
    EXPECT_FALSE(dump()["storage"]["outOfSpace"].get<bool>());
    // The relaunch reads from disk, so the values checked next were really written: 7 coins more
    // than before and one share.
    start();
    EXPECT_EQ(coinsManager::coins(), before + 7);
    EXPECT_EQ(app_settings::getInt(app_settings::shareTimes), 1);
    EXPECT_FALSE(hasText(title));
}
