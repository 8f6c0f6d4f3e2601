// The stored choice read back at a start, a damaged file included, and the answers given before a
// run by tools and tests.
#include <gtest/gtest.h>
#include "../shell/shell_fixture.h"
#include "privacy/consent.h"

namespace {

// The privacy state is global to the process, so it is reset on both sides of each test, inside
// the shell's own setup and teardown.
class ConsentTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        privacy::reset();
    }
    void TearDown() override {
        privacy::reset();
        ShellTest::TearDown();
    }
    // Imitates a start of the app on the given device. The device is chosen before the reset
    // because the stored choice reads differently by platform. The name must be a known profile,
    // as the result is dereferenced unchecked.
    void startOn(const char* device) {
        useDevice(*eng::findDeviceProfile(device));
        privacy::reset();
    }
};

}  // namespace

TEST_F(ConsentTest, TheStoredChoiceReadsBackAndDamageMeansNotAsked) {
    // The asked field must be a real boolean true, or the rest of the file is ignored. A switch of
    // another type counts as off. On iOS a stored "denied" also turns personalised ads off
    // although their switch is on; on Android the tracking word has no effect.
    struct Case {
        const char* why;
        const char* device;
        const char* file;
        bool asked, ads, analytics;
        const char* tracking;
    } cases[] = {
        {"ads only", "android", R"({"asked":true,"personalisedAds":true,"analytics":false})", true, true, false,
         "unavailable"},
        {"a refused tracking question on iOS", "iphone8",
         R"({"asked":true,"personalisedAds":true,"analytics":true,"tracking":"denied"})", true, false, true, "denied"},
        {"an iOS answer on Android means nothing", "android",
         R"({"asked":true,"personalisedAds":true,"analytics":true,"tracking":"denied"})", true, true, true,
         "unavailable"},
        {"a tracking word the system never gives: asked again", "iphone8",
         R"({"asked":true,"personalisedAds":true,"analytics":true,"tracking":"maybe"})", true, true, true,
         "notDetermined"},
        {"switches of the wrong kind count as off", "android", R"({"asked":true,"personalisedAds":"yes","analytics":1})",
         true, false, false, "unavailable"},
        {"an answer of the wrong kind is no answer", "android", R"({"asked":"true","personalisedAds":true})", false,
         false, false, "unavailable"},
        {"not JSON", "android", "{\"asked\":tru", false, false, false, "unavailable"},
        {"no file", "android", nullptr, false, false, false, "unavailable"},
    };
    for (auto& c : cases) {
        // Removed first, so the case without a file does not read the one before it.
        removeFileIfAny(privacy::kFileName);
        if (c.file) writeDoc(privacy::kFileName, c.file);
        startOn(c.device);
        EXPECT_EQ(privacy::asked(), c.asked) << c.why;
        EXPECT_EQ(privacy::personalisedAds(), c.ads) << c.why;
        EXPECT_EQ(privacy::analytics(), c.analytics) << c.why;
        EXPECT_EQ(privacy::trackingName(privacy::tracking()), c.tracking) << c.why;
    }
}

TEST_F(ConsentTest, AnswersBeforeTheRunOnlyAFirstStartAndWaitersRunOnce) {
    startOn("iphone8");
    int ran = 0;
    privacy::whenAnswered([&] { ++ran; });
    // An unknown word is refused and changes nothing, while "ask" is accepted but still gives no
    // answer.
    EXPECT_FALSE(privacy::answerBeforeRun("sure"));
    EXPECT_TRUE(privacy::answerBeforeRun("ask"));
    EXPECT_EQ(ran, 0) << "ask leaves the question to the player";
    EXPECT_TRUE(privacy::answerBeforeRun("decline"));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(privacy::asked());
    EXPECT_FALSE(privacy::analytics());
    EXPECT_EQ(privacy::tracking(), privacy::Tracking::denied);

    // An earlier answer stays, across a restart.
    startOn("iphone8");
    // The word is valid, so the call returns true, but the stored refusal stands.
    EXPECT_TRUE(privacy::answerBeforeRun("accept"));
    // personalisedAds() would be false in any case while tracking is denied, so the choice itself
    // is checked.
    EXPECT_FALSE(privacy::personalisedAdsChosen());
    EXPECT_EQ(privacy::tracking(), privacy::Tracking::denied);
    privacy::whenAnswered([&] { ++ran; });
    EXPECT_EQ(ran, 2) << "answered already: at once";
    privacy::answer(true, true);
    EXPECT_EQ(ran, 2) << "a later change runs no waiter again";

    // Without the file the next start is a first one again, and this time "accept" takes effect on
    // both switches and on tracking.
    removeFileIfAny(privacy::kFileName);
    startOn("iphone8");
    EXPECT_TRUE(privacy::answerBeforeRun("accept"));
    EXPECT_TRUE(privacy::personalisedAds());
    EXPECT_TRUE(privacy::analytics());
    EXPECT_EQ(privacy::tracking(), privacy::Tracking::authorized);
}
