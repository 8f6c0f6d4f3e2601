/*
 * Sends events, scenes and crash-log lines through the game's reporting calls and reads back what
 * reached the log file, the sink or the console. Analytics passes several gates on the way: the
 * player's agreement, a mark for once-only events, the device for scenes, and a search for private
 * values. What passes is appended as one JSON line to a file in the documents folder, which is
 * rotated by size. Agreement has to be given before anything is written, so the main fixture gives
 * it during set-up.
 */
#include <gtest/gtest.h>
#include "engine/core/log.h"
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/core/files.h"
#include "events/comm_eventRecorder.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "privacy/consent.h"
#include "settings/app_settings.h"
#include "shell_fixture.h"

using nlohmann::json;

namespace {

class AnalyticsTest : public ShellTest {
protected:
    // The agreement comes after the base set-up and before any event; without it the file would
    // stay missing, as the tests without consent show.
    void SetUp() override {
        ShellTest::SetUp();
        agree();
    }
    // The JSON lines the desktop service wrote, without their times.
    std::vector<json> lines() {
        std::vector<json> out;
        // A missing file reads as no text and so gives an empty list, which lets a test compare
        // with "nothing written" without a special case.
        std::istringstream in(eng::readFile(docPath(comm_analytics::kFileName)).value_or(""));
        for (std::string line; std::getline(in, line);) {
            // A line cut short would throw here and fail the test, so reading the file also checks
            // that its lines are whole.
            json j = json::parse(line);
            EXPECT_TRUE(j.contains("time")) << line;
            // The time differs from run to run; it is checked for presence and then removed so
            // that lines can be compared exactly.
            j.erase("time");
            out.push_back(j);
        }
        return out;
    }
    // The shape in which report and reportOnce write their events; other names go through
    // reportEvent.
    static json event(json params) { return {{"event", "ga_analytics"}, {"params", std::move(params)}}; }
};

TEST_F(AnalyticsTest, ReportWritesOneLinePerEvent) {
    comm_analytics::report("Progress", "Solved", "level_3");
    comm_analytics::report("system", "PlayVersion", "12451000", 2);
    comm_analytics::report("Farse", "Download");
    comm_analytics::reportEvent("custom", {{"x", 1}});
    // Label and number appear only when they were passed: the third event has neither field, not
    // an empty one.
    EXPECT_EQ(lines(),
              (std::vector<json>{
                  event({{"category", "Progress"}, {"action", "Solved"}, {"label", "level_3"}}),
                  event({{"category", "system"}, {"action", "PlayVersion"}, {"label", "12451000"}, {"num", 2}}),
                  event({{"category", "Farse"}, {"action", "Download"}}),
                  {{"event", "custom"}, {"params", {{"x", 1}}}},
              }));
}

TEST_F(AnalyticsTest, InitOnlyOnce) {
    comm_analytics::init("UA-1");
    comm_analytics::init("UA-2");
    // The second call neither adds a line nor replaces the first id.
    EXPECT_EQ(lines(), (std::vector<json>{{{"init", "UA-1"}}}));
}

TEST_F(AnalyticsTest, ReportOnceSendsOncePerInstallAcrossRestarts) {
    comm_analytics::reportOnce("1BoardOpen");
    comm_analytics::reportOnce("1BoardOpen");
    // The restart drops what is in memory, so the third call can be held back only by the mark
    // saved on disk.
    restart();
    comm_analytics::reportOnce("1BoardOpen");
    comm_analytics::reportOnce("system", "PlayVersionUpdated");
    EXPECT_EQ(lines(), (std::vector<json>{
                           event({{"category", "report_once"}, {"action", "1BoardOpen"}}),
                           event({{"category", "report_once"}, {"action", "system"}, {"label", "PlayVersionUpdated"}}),
                       }));
    // The key joins "report_once" and the arguments with spaces and ends in "analytics_n". Three
    // calls for the first event still leave its count at 1, since the later ones stop at the mark.
    json marks = docJson("EventRecorder");
    EXPECT_EQ(marks["report_once 1BoardOpenanalytics_n"], 1);
    EXPECT_EQ(marks["report_once system PlayVersionUpdatedanalytics_n"], 1);
}

TEST_F(AnalyticsTest, ScreensOnAndroidOnly) {
    for (const char* dev : {"iphone8", "ipad", "android"}) {
        useDevice(*eng::findDeviceProfile(dev));
        comm_analytics::showScene(std::string("scene_") + dev);
        comm_analytics::hideScene(std::string("scene_") + dev);
    }
    // Six calls leave one line: the other devices write no scenes, and hiding a scene writes
    // nothing on Android either.
    EXPECT_EQ(lines(), (std::vector<json>{{{"screen", "scene_android"}}}));
}

TEST_F(AnalyticsTest, CrashLogLinesOnAndroidAndTheSimulatorOnly) {
    std::vector<std::string> got;
    // The sink holds a reference to the local list, so it has to be taken out again before the
    // test ends.
    comm_crash_report::setSink([&](const std::string& l) { got.push_back(l); });
    for (const char* dev : {"android", "iphone8", "iphone8-simulator"}) {
        useDevice(*eng::findDeviceProfile(dev));
        comm_crash_report::log(std::string("scene_board did show on ") + dev);
    }
    comm_crash_report::setSink(nullptr);
    EXPECT_EQ(got, (std::vector<std::string>{"[crash-log] scene_board did show on android",
                                             "[crash-log] scene_board did show on iphone8-simulator"}));
}

TEST_F(AnalyticsTest, CrashLogLinesWithoutASinkGoToTheConsole) {
    eng::LogCapture cap;
    useDevice(*eng::findDeviceProfile("android"));
    comm_crash_report::log("scene_puzzle did show");
    useDevice(*eng::findDeviceProfile("iphone8"));
    comm_crash_report::log("scene_board did show");
    std::vector<std::string> crash;
    // The capture may hold other log lines too, so only those starting with the crash prefix are
    // compared.
    for (auto& l : cap.lines())
        if (l.rfind(comm_crash_report::kPrefix, 0) == 0) crash.push_back(l);
    EXPECT_EQ(crash, (std::vector<std::string>{"[crash-log] scene_puzzle did show"}));
}

}  // namespace

// Without the player's agreement: not asked yet, or asked with analytics off.
class AnalyticsWithoutConsentTest : public AnalyticsTest, public ::testing::WithParamInterface<bool> {
protected:
    // Calls ShellTest's set-up directly, because AnalyticsTest's would agree for the player. The
    // parameter picks the state: false leaves the question unanswered, true answers it with
    // analytics, the second argument, turned off.
    void SetUp() override {
        ShellTest::SetUp();
        privacy::reset();
        if (GetParam()) privacy::answer(true, false);
    }
};

TEST_P(AnalyticsWithoutConsentTest, NothingIsWrittenNorMarkedUntilThePlayerAgrees) {
    useDevice(*eng::findDeviceProfile("android"));
    comm_analytics::init("UA-1");
    comm_analytics::report("Progress", "Solved", "level_3");
    comm_analytics::reportEvent("custom", {{"x", 1}});
    comm_analytics::reportOnce("1BoardOpen");
    comm_analytics::showScene("scene_main");
    EXPECT_EQ(readDoc(comm_analytics::kFileName), "<missing>");
    // The mark must stay unset as well; otherwise the event would count as sent and be lost for
    // good once the player agrees.
    EXPECT_FALSE(comm_eventRecorder::hasOccured(comm_analytics::onceMark("1BoardOpen", std::nullopt)));

    // The service starts the moment the player agrees, and the once-only event goes then.
    privacy::answer(false, true);
    // The id given to init while there was no agreement is kept and written now. The events
    // reported in that time are not sent afterwards, so this is the only line.
    EXPECT_EQ(lines(), (std::vector<json>{{{"init", "UA-1"}}}));
    comm_analytics::reportOnce("1BoardOpen");
    EXPECT_EQ(lines().back(), event({{"category", "report_once"}, {"action", "1BoardOpen"}}));
    // Turned off again later: nothing more.
    privacy::answer(true, false);
    comm_analytics::report("Progress", "Solved", "level_4");
    // Still the init line and the once-only event.
    EXPECT_EQ(lines().size(), 2u);
}

// Runs the test for both states, not asked (false) and refused (true).
INSTANTIATE_TEST_SUITE_P(NotAskedOrRefused, AnalyticsWithoutConsentTest, ::testing::Bool());

TEST_F(AnalyticsTest, AnEventCarryingAPrizeFieldOrARecoveryCodeIsDropped) {
    app_settings::set(app_settings::userInfo, {{"name", "محمد Ali"},
                                               {"country", "مصر"},
                                               {"email", "m.ali@example.com"},
                                               {"insta", "m.ali.insta"},
                                               {"ID", "q8Zt2LmA8701"}});
    // Values that are not in the user info are supplied by a function, here a recovery code.
    privacy::addPrivateValues([] { return std::vector<std::string>{"K7QM-4XPR-9TZW"}; });
    struct Case {
        json params;
        bool kept;
    } cases[] = {
        {{{"category", "Hints"}, {"action", "level3"}, {"label", "مصر"}}, true},  // an answer, not a person
        {{{"category", "Hints"}, {"action", "level3"}, {"label", "m.ali@example.com"}}, false},
        {{{"category", "x"}, {"action", "from محمد Ali"}}, false},
        {{{"category", "x"}, {"action", "y"}, {"nested", {1, "m.ali.insta"}}}, false},
        {{{"category", "x"}, {"action", "code q8Zt2LmA8701"}}, false},
        {{{"category", "x"}, {"action", "K7QM-4XPR-9TZW"}}, false},
        {{{"category", "Progress"}, {"action", "Solved"}, {"label", "level_3"}}, true},
    };
    std::vector<json> want;
    // The cases place a private value alone, inside a longer text and within a nested array. A
    // match drops the whole event instead of blanking the field, so the file must hold just the
    // kept events, in their order.
    for (auto& c : cases) {
        comm_analytics::reportEvent("ga_analytics", c.params);
        if (c.kept) want.push_back(event(c.params));
    }
    EXPECT_EQ(lines(), want);
    // "K7QM" and the first name are only parts of the private values, so a value written in pieces
    // would be noticed too.
    for (const char* secret : {"m.ali@example.com", "m.ali.insta", "q8Zt2LmA8701", "K7QM", "محمد"})
        EXPECT_EQ(readDoc(comm_analytics::kFileName).find(secret), std::string::npos) << secret;
}

namespace {
// Serves the failure message below, where it tells how large the current file had grown when no
// rotated one was found.
std::string fileSizeText(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::to_string(st.st_size) : "<missing>";
}
}  // namespace

TEST_F(AnalyticsTest, ALinkOrAPipeInTheFilesPlaceIsNeitherFollowedNorWaitedOn) {
    const std::string file = docPath(comm_analytics::kFileName), target = docPath("elsewhere");
    writeDoc("elsewhere", "not the game's\n");
    // The link stands where the analytics file belongs, so an append that followed it would change
    // the other file.
    ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
    eng::LogCapture cap;
    comm_analytics::report("Progress", "Solved", "level_3");
    comm_analytics::report("Progress", "Solved", "level_4");
    EXPECT_EQ(readDoc("elsewhere"), "not the game's\n");
    // Said once, not at every event.
    size_t said = 0;
    // rfind with position 0 tests for a prefix, and the true or false result adds 1 or 0 to the
    // count.
    for (auto& l : cap.lines()) said += l.rfind("analytics: cannot append", 0) == 0;
    EXPECT_EQ(said, 1u);
    ::unlink(file.c_str());
    // A pipe no one reads: an ordinary open for writing would wait for ever.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // Passes by returning at all: the event is lost, but the game must not hang on the pipe.
    comm_analytics::report("Progress", "Solved", "level_5");
    ::unlink(file.c_str());
    comm_analytics::report("Progress", "Solved", "level_6");
    // Only level_6 is in the file. Writing starts again by itself once the path is free, and the
    // events that failed before were not held back for later.
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AnalyticsTest, TheFileIsRotatedAtOneMegabyteAndTwoFilesAreKept) {
    const std::string file = docPath(comm_analytics::kFileName);
    // Makes each line a little longer than 1000 bytes, so a rotation is needed about every
    // thousand events.
    const std::string label(1000, 'x');
    // Three megabytes of events: the file never passes its size and only one older file stays.
    for (int i = 0; i < 3000; ++i) comm_analytics::report("Progress", "Solved", label);
    struct stat now {
    }, old{};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    // The current file's size goes into the message, to show whether it outgrew the limit without
    // being rotated.
    ASSERT_EQ(::stat((file + ".1").c_str(), &old), 0) << fileSizeText(file);
    EXPECT_LE(now.st_size, off_t(comm_analytics::kRotateBytes));
    EXPECT_LE(old.st_size, off_t(comm_analytics::kRotateBytes));
    // A line is shorter than 2000 bytes, so a file rotated just before the line that no longer
    // fits ends within that distance of the limit. A smaller one would mean that rotation came too
    // early.
    EXPECT_GT(old.st_size, off_t(comm_analytics::kRotateBytes) - 2000);
    EXPECT_FALSE(eng::fileExists(file + ".2"));
    // Each line whole, in both files.
    for (const auto& line : lines()) EXPECT_EQ(line["params"]["label"], label);
}
