/*
 * Checks the helpers that adapt the app to its device: facts derived from a device profile, the
 * safe area, the release number, colour texts and sounds. compute works from a profile and an
 * architecture name handed to it, while facts() answers for the device that the fixture's
 * useDevice put in place. The safe area is a separate step that has to be asked for after the
 * device is set. Sound tests read the list of played files from the fixture's audio object,
 * clearing it between steps so that each check sees only its own plays.
 */
#include <gtest/gtest.h>
#include "engine/display/object.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "platform/comm_device.h"
#include "settings/app_settings.h"
#include "shell_fixture.h"

namespace {

// Builds a profile from just the fields that the table below varies; everything else keeps the
// profile's defaults.
eng::DeviceProfile device(std::string platform, std::string model, int w, int h, double inches = 0,
                          bool simulator = false) {
    eng::DeviceProfile p;
    p.platform = std::move(platform);
    p.model = std::move(model);
    p.pixelWidth = w;
    p.pixelHeight = h;
    p.displayInchesHigh = inches;
    p.simulator = simulator;
    return p;
}

TEST(Device, FactsFromTheProfile) {
    struct Case {
        const char* what;
        eng::DeviceProfile p;
        const char* arch;
        // The rows fill these flags by position, so a new flag must go in at the same place in
        // every row.
        bool tall, x, ipad, ios, four, google, kindle, nook, tablet;
    };
    // Tall follows the shape of the screen: 2160 / 1080 = 2.0 counts, 1920 / 1080 = 1.78 does not.
    // The X flag is separate: the iPhone 8 Plus has it by architecture without being tall, the
    // iPhone 12 is tall without it, and an iPad with the iPhone X's pixel size does not get it.
    // Google means Android that is neither Kindle nor Nook, while a Kindle may also be a tablet,
    // as KFTT is. The simulator row is 8 inches high and still not a tablet.
    const std::vector<Case> cases = {
        {"iPhone X", device("ios", "iPhone", 1125, 2436), "", true, true, false, true, false, false, false, false,
         false},
        {"iPhone 4", device("ios", "iPhone", 640, 960), "", false, false, false, true, true, false, false, false,
         false},
        {"iPhone XS Max by architecture", device("ios", "iPhone", 1242, 2688), "iPhone11,6", true, true, false, true,
         false, false, false, false, false},
        {"iPhone 8 Plus by architecture", device("ios", "iPhone", 1242, 2208), "iPhone10,5", false, true, false, true,
         false, false, false, false, false},
        {"iPhone 12", device("ios", "iPhone", 1170, 2532), "iPhone13,2", true, false, false, true, false, false, false,
         false, false},
        {"iPad 4:3", device("ios", "iPad", 1536, 2048), "", false, false, true, true, false, false, false, false,
         false},
        {"iPad at 2436 high", device("ios", "iPad", 1125, 2436), "", true, false, true, true, false, false, false,
         false, false},
        {"Android tablet 6 x 3.5 in", device("android", "Tab", 1050, 1800, 6), "", false, false, false, false, false,
         true, false, false, true},
        {"Android phone 5 in", device("android", "Pixel", 1080, 1920, 5), "", false, false, false, false, false, true,
         false, false, false},
        {"Kindle Fire", device("android", "Kindle Fire", 600, 1024, 5), "", false, false, false, false, false, false,
         true, false, false},
        {"Kindle KF", device("android", "KFTT", 800, 1280, 6), "", false, false, false, false, false, false, true,
         false, true},
        {"Kindle WFJWI", device("android", "WFJWI", 600, 1024, 5), "", false, false, false, false, false, false, true,
         false, false},
        {"Nook", device("android", "NookColor", 600, 1024, 5), "", false, false, false, false, false, false, false,
         true, false},
        {"Nook BNRV", device("android", "BNRV200", 600, 1024, 5), "", false, false, false, false, false, false, false,
         true, false},
        {"Android simulator", device("android", "Pixel", 1080, 2160, 8, true), "", true, false, false, false, false,
         true, false, false, false},
    };
    for (const auto& c : cases) {
        auto f = comm_device::compute(c.p, c.arch);
        // Names the row in each failure below, since the flags alone would not tell which device
        // was meant.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.isTall, c.tall);
        EXPECT_EQ(f.isIphoneX, c.x);
        EXPECT_EQ(f.is_iPad, c.ipad);
        EXPECT_EQ(f.isiOS, c.ios);
        EXPECT_EQ(f.isAndroid, !c.ios);
        EXPECT_EQ(f.isIphone4Size, c.four);
        EXPECT_EQ(f.isGoogle, c.google);
        EXPECT_EQ(f.isKindleFire, c.kindle);
        EXPECT_EQ(f.isNook, c.nook);
        EXPECT_EQ(f.isAndroidTablet, c.tablet);
        EXPECT_EQ(f.isSimulator, c.p.simulator);
        // The height in inches is carried over only for a real Android device; on iOS and in the
        // simulator it must be 0 even when the profile has a size.
        EXPECT_EQ(f.androidHeightInches, f.isAndroid && !c.p.simulator ? c.p.displayInchesHigh : 0);
    }
}

TEST_F(ShellTest, FactsFollowTheAppContext) {
    useDevice(*eng::findDeviceProfile("iphonex"));
    EXPECT_TRUE(comm_device::facts().isIphoneX);
    // Changing the device in the middle of a run must replace facts already read: a remembered
    // answer would still say iPhone X here.
    useDevice(*eng::findDeviceProfile("android-tablet"));
    EXPECT_FALSE(comm_device::facts().isIphoneX);
    EXPECT_TRUE(comm_device::facts().isAndroidTablet);
}

TEST_F(ShellTest, SafeAreaInContentUnits) {
    useDevice(*eng::findDeviceProfile("iphonex"));
    // Selecting the device is not enough: the safe area stays 0 until calcSafeArea has run.
    EXPECT_EQ(comm_device::facts().safeAreaTop, 0);
    comm_device::calcSafeArea();
    // 1125 px over 800 units: 1.40625 px a unit
    EXPECT_NEAR(comm_device::facts().safeAreaTop, 132 / 1.40625, 1e-9);
    EXPECT_NEAR(comm_device::facts().safeAreaBottom, 102 / 1.40625, 1e-9);
}

TEST_F(ShellTest, ReleaseNumber) {
    // The simulator counts as release 1 whatever its version text says. Elsewhere the whole text
    // must be a number: "2.1 beta" gives 0, not the 2.1 it begins with.
    const std::vector<std::tuple<bool, std::string, double>> cases = {{true, "2.1", 1},
                                                                      {false, "2.1", 2.1},
                                                                      {false, "3", 3},
                                                                      {false, "", 0},
                                                                      {false, "2.1 beta", 0}};
    for (auto& [sim, version, expected] : cases) {
        // A copy, so that changing the version and simulator flag leaves the shared profile as it
        // was for other tests.
        eng::DeviceProfile p = *eng::findDeviceProfile("android");
        p.simulator = sim;
        p.appVersion = version;
        useDevice(p);
        EXPECT_DOUBLE_EQ(comm_device::getMyReleaseNumber(), expected) << version;
    }
}

TEST(Colors, ToRGB) {
    // Alpha comes first in the text, then red, green and blue: ff is alpha 1, 01 is red 1, 63 is
    // green 99 and a2 is blue 162, each divided by 255.
    eng::Color c = colors::toRGB("#ff0163a2");
    EXPECT_FLOAT_EQ(c.r, 1 / 255.f);
    EXPECT_FLOAT_EQ(c.g, 99 / 255.f);
    EXPECT_FLOAT_EQ(c.b, 162 / 255.f);
    EXPECT_FLOAT_EQ(c.a, 1);
    eng::Color g = colors::toRGB(colors::newGreen);  // capitals
    EXPECT_FLOAT_EQ(g.g, 0x92 / 255.f);
    EXPECT_EQ(colors::toRGB(colors::transparent), (eng::Color{0, 0, 0, 0}));
}

TEST(Colors, BadTextStopsWithTheMessage) {
    // Accepted is a # followed by exactly eight hex digits. The list breaks this by length, by a
    // missing #, by the letter g, and by a # in second place; that last text has the right length
    // of nine, so counting characters alone would let it through.
    for (const char* bad : {"", "#fff", "#ff0163a", "ff0163a2", "#ff0163a2f", "#ff0163g2", "x#ff0163a"}) {
        try {
            colors::toRGB(bad);
            // Reached only when toRGB returns without throwing. It records the failure and lets
            // the loop go on to the remaining texts.
            ADD_FAILURE() << bad << " was taken as a colour";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The hex value must be passed in the form of #XXXXXX") << bad;
        }
        // parse refuses the same texts, but with an empty result instead of an exception.
        EXPECT_FALSE(colors::parse(bad).has_value()) << bad;
    }
}

TEST_F(ShellTest, SoundsPlayOnlyWithSoundOn) {
    Sounds::play(Sounds::correctWord);
    // The array counts from 0 and the files from 1, so index 9 plays a10.mp3.
    Sounds::play(Sounds::keySounds[9]);
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"sounds/correctAnswer2.mp3", "sounds/a10.mp3"}));
    audio.clearPlayed();
    // The setting is looked at when a sound is played, so switching it off silences the very next
    // play.
    app_settings::set(app_settings::soundOn, false);
    Sounds::play(Sounds::correctWord);
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(ShellTest, TapSoundsKeepTheObjectsOwnHandlers) {
    eng::Rect button(10, 10);
    int taps = 0;
    // The comma counts the tap and then returns true, so the test can see both that the handler
    // ran and that its result was passed on.
    button.onTap = [&](const eng::TapEvent&) { return ++taps, true; };
    // Called after onTap is assigned, because it adds the sound around the handler already there.
    // Assigning onTap afterwards would replace the handler that plays the sound.
    Sounds::setTapSound(button);
    EXPECT_TRUE(button.onTap(eng::TapEvent{}));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(audio.played(), std::vector<std::string>{"sounds/tap1.mp3"});

    audio.clearPlayed();
    eng::Rect back(10, 10);
    Sounds::setBackTapSound(back);
    // Sends a whole touch through the handler. It must return false in all three phases, including
    // the one that plays the sound.
    for (auto phase : {eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Ended}) {
        eng::TouchEvent e;
        e.phase = phase;
        EXPECT_FALSE(back.onTouch(e));
    }
    EXPECT_EQ(audio.played(), std::vector<std::string>{"sounds/tap1.mp3"});  // at the start of the touch only
}

}  // namespace
