/*
 * Checks the app settings from default to stored file and back. A value that was never set, was
 * cleared or has the wrong type reads as its default, and only values that were set appear in the
 * settings document. Rereading a file changed behind the store's back takes a restart(), because
 * the store is kept in memory.
 */
#include <gtest/gtest.h>
#include "settings/app_settings.h"
#include "shell_fixture.h"

using nlohmann::json;

namespace {

TEST_F(ShellTest, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(app_settings::get(app_settings::soundOn), true);
    EXPECT_EQ(app_settings::get(app_settings::configSrc), "firebase");
    EXPECT_EQ(app_settings::get(app_settings::appOpens), 1);
    EXPECT_TRUE(app_settings::get(app_settings::userId).is_null());
    EXPECT_TRUE(app_settings::get(app_settings::userInfo).is_null());
    // Reading a default must not store it, so six reads leave no settings file behind.
    EXPECT_FALSE(eng::fileExists(docPath("settings")));
}

TEST_F(ShellTest, SettingsAreStoredUnderTheirStoredNames) {
    app_settings::set(app_settings::soundOn, false);
    app_settings::set(app_settings::maxSolvedLevelKey, 7);
    EXPECT_EQ(docJson("settings"), json({{"soundKey", false}, {"maxSolvedLevelKey", 7}}));
    restart();
    EXPECT_EQ(app_settings::get(app_settings::soundOn), false);
    EXPECT_FALSE(app_settings::getBool(app_settings::soundOn));
    EXPECT_EQ(app_settings::getInt(app_settings::maxSolvedLevelKey), 7);
}

TEST_F(ShellTest, SettingNothingBringsTheDefaultBack) {
    app_settings::set(app_settings::firstOpen, false);
    // Null removes the key instead of storing a null, which is why the file ends as an empty
    // object.
    app_settings::set(app_settings::firstOpen, nullptr);
    EXPECT_EQ(app_settings::get(app_settings::firstOpen), true);
    EXPECT_EQ(docJson("settings"), json::object());
}

TEST_F(ShellTest, NumbersFontFollowsThePlatform) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"iphone8", "Mesmerize"},
                                                                    {"ipad", "Mesmerize"},
                                                                    {"android", "Mesmerize Rg"},
                                                                    {"android-tablet", "Mesmerize Rg"}};
    for (auto& [device, font] : cases) {
        // useDevice also restarts, so each profile is asked with fresh stores. The device name
        // must be a known one, since the result is dereferenced.
        useDevice(*eng::findDeviceProfile(device));
        EXPECT_EQ(app_settings::getString(app_settings::numbersFont), font) << device;
    }
}

TEST_F(ShellTest, DamagedSettingsReadAsDefaults) {
    // Each value is judged alone: the three of the wrong type fall back to their defaults, while
    // 3.0 is a whole number and reads as 3.
    writeDoc("settings", R"({"soundKey":"yes","appOpens":"two","fontKey":5,"maxSolvedLevelKey":3.0})");
    EXPECT_TRUE(app_settings::getBool(app_settings::soundOn));
    EXPECT_EQ(app_settings::getInt(app_settings::appOpens), 1);
    EXPECT_EQ(app_settings::getString(app_settings::fontKey), "CoconNextArabic-Light");
    EXPECT_EQ(app_settings::getInt(app_settings::maxSolvedLevelKey), 3);

    // Text cut off in the middle of a value does not parse at all, so the whole file counts as
    // empty and the next write holds rateTimes alone.
    writeDoc("settings", "{\"soundKey\":fal");
    restart();
    EXPECT_TRUE(app_settings::getBool(app_settings::soundOn));
    app_settings::set(app_settings::rateTimes, 1);  // and the next write makes the file whole again
    EXPECT_EQ(docJson("settings"), json({{"rateTimes", 1}}));
}

}  // namespace
