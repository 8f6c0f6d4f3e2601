/*
 * Two tests pin down how log lines reach the console and a capture. Each redirects stderr, logs
 * through the tagged functions and compares both ends. The level and the quiet flag are shared by
 * the whole process, so each test sets them back before it finishes.
 */
#include <gtest/gtest.h>
#include "engine/core/log.h"

using namespace eng;

TEST(Log, TaggedLinesPrintAsTheyAlwaysDidAndTheLevelFiltersOnlyTheConsole) {
    LogCapture cap;
    testing::internal::CaptureStderr();
    setLogLevel(LogLevel::Warning);
    logError("files", "cannot write /x");
    logWarning("image", "cannot load /y.png");
    logInfo("NetworkClock", "synced at 2025-03-05 12:00:00");
    logDebug("automation", "wait 10");
    logLine("ramadanDay 5");
    setLogLevel(LogLevel::Info);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "files: cannot write /x\nimage: cannot load /y.png\n");
    // The capture hears every level, untagged lines as they are.
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"files: cannot write /x", "image: cannot load /y.png",
                                                     "NetworkClock: synced at 2025-03-05 12:00:00",
                                                     "automation: wait 10", "ramadanDay 5"}));
    // Asserted first because the lines below dereference what find returns.
    ASSERT_TRUE(cap.find("automation: wait 10"));
    EXPECT_EQ(cap.find("automation: wait 10")->level, LogLevel::Debug);
    // A line logged without a tag or level is recorded as Info with an empty tag.
    EXPECT_EQ(cap.find("ramadanDay 5")->level, LogLevel::Info);
    EXPECT_EQ(cap.find("ramadanDay 5")->tag, "");
}

TEST(Log, QuietSilencesTheConsoleButNotACapture) {
    setLogQuiet(true);
    testing::internal::CaptureStderr();
    {
        LogCapture outer;
        {
            LogCapture inner;
            logError("engine", "no screen to draw on");
            EXPECT_TRUE(inner.has("engine: no screen to draw on"));
        }
        logInfo("", "after");
        // Captures nest: outer heard the error logged while inner was alive, then "after", which
        // makes two.
        EXPECT_EQ(outer.lines().size(), 2u);
    }
    logInfo("", "nobody listens");
    setLogQuiet(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
