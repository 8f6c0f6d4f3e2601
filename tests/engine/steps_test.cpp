/*
 * Runs script lines through Automation and checks their effect on touches, keys, lifecycle events,
 * scenes and the dump, and tests Audio on its own. The clock moves only as far as the steps take
 * it, so touch times can be compared exactly. runLine answers with an empty string when a step
 * worked and with an error text otherwise.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <SDL.h>
#include "engine/audio/audio.h"
#include "engine/automation/automation.h"
#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine_fixture.h"

using namespace eng;

TEST_F(EngineTest, ScriptStepsDriveTouchesKeysAndLifecycle) {
    e().setContentSize(800, 1200);
    auto pad = e().stage().scenes().add<Rect>(800, 1200);
    pad->setAnchor(0, 0);
    std::vector<std::string> touches;
    pad->onTouch = [&](const TouchEvent& ev) {
        touches.push_back(std::string(touchPhaseName(ev.phase)) + "@" + std::to_string(int(ev.x)) + "," +
                          std::to_string(e().clock().uptimeMs()));
        return true;
    };
    std::vector<std::string> keys;
    e().input().setKeyHandler([&](const std::string& k, const std::string& ph) {
        keys.push_back(k + " " + ph);
        return true;
    });
    std::vector<std::string> life;
    e().events().add(kEventSuspend, [&](const nlohmann::json&) { life.push_back("suspend"); });
    e().events().add(kEventResume, [&](const nlohmann::json&) { life.push_back("resume"); });

    auto& a = Automation::instance();
    for (const char* line : {"swipe 100 50 300 50 4", "key back", "suspend", "suspend", "resume", "wait 36"})
        ASSERT_EQ(a.runLine(e(), line), "") << line;
    // A swipe of 4 steps over 200 units moves 50 at a time, one step every 16 ms, and lifts the
    // finger at the last point without further delay.
    EXPECT_EQ(touches, (std::vector<std::string>{"began@100,0", "moved@150,16", "moved@200,32", "moved@250,48",
                                                 "moved@300,64", "ended@300,64"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
    EXPECT_EQ(life, (std::vector<std::string>{"suspend", "resume"}));  // a second suspend is no new event
    // 64 ms of swipe and 36 of wait: the key, suspend and resume steps take no time.
    EXPECT_EQ(e().clock().uptimeMs(), 100);
    EXPECT_NE(a.runLine(e(), "touch pressed 1 2"), "");
    EXPECT_NE(a.runLine(e(), "swipe 1 2 3"), "");
}

TEST_F(EngineTest, DumpFieldsAddedByTheGame) {
    auto& a = Automation::instance();
    a.addDumpField("coins", [] { return nlohmann::json(42); });
    // A field whose function throws becomes an object with the message under "error", and the rest
    // of the dump is still made.
    a.addDumpField("broken", []() -> nlohmann::json { throw std::runtime_error("no board"); });
    auto j = a.dump(e());
    EXPECT_EQ(j["coins"], 42);
    EXPECT_EQ(j["broken"]["error"], "no board");
    // Automation is one instance shared by the tests, so fields left behind would show up in later
    // dumps of the same process.
    a.removeDumpField("coins");
    a.removeDumpField("broken");
    EXPECT_FALSE(a.dump(e()).contains("coins"));
}

TEST(Audio, PlayingNeverFailsAndLoadsOnce) {
    // A short silent WAV.
    std::string path = (std::filesystem::temp_directory_path() / "nasma-beep.wav").string();
    {
        // Mono, 16 bits at 44100 Hz: 441 samples last 10 ms and take 882 bytes, so the RIFF size
        // is 918. The inner block closes the file before it is played.
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t samples = 441;
        f.write("RIFF", 4);
        u32(36 + samples * 2);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(44100);
        u32(88200);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(samples * 2);
        for (uint32_t i = 0; i < samples; ++i) u16(0);
    }
    // Must come before open, which then needs no sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio;
    ASSERT_TRUE(audio.open());  // the dummy driver always opens
    audio.play(path);
    audio.play(path);
    audio.play("/no/such/sound.mp3");
    audio.play("/no/such/sound.mp3");
    EXPECT_EQ(audio.played().size(), 4u);
    EXPECT_EQ(audio.loads(), 2);  // once each, the missing file too: no retry at every tap
    audio.close();
    Audio silent;  // never opened
    silent.play(path);
    EXPECT_EQ(silent.played().size(), 1u);
    EXPECT_EQ(silent.loads(), 0);
    std::filesystem::remove(path);
}

namespace {
// The scene manager owns the instance, so what it got is kept in a static for the test to read.
class ParamsScene : public Scene {
public:
    static inline nlohmann::json got;
    void create(const nlohmann::json& p) override { got = p; }
};
}  // namespace

TEST_F(EngineTest, GotoEntersASceneWithJsonParameters) {
    e().scenes().registerScene("scene_board", [] { return std::make_unique<ParamsScene>(); });
    auto& a = Automation::instance();
    EXPECT_EQ(a.runLine(e(), "goto scene_board levelNum=3 name=\"x y\" word=free"), "");
    // The 3 arrives as a number, the quoted value keeps its space, and a bare word becomes a
    // string.
    EXPECT_EQ(ParamsScene::got, (nlohmann::json{{"levelNum", 3}, {"name", "x y"}, {"word", "free"}}));
    EXPECT_EQ(e().scenes().current(), "scene_board");
    EXPECT_NE(a.runLine(e(), "goto nowhere"), "");
    EXPECT_NE(a.runLine(e(), "goto scene_board =3"), "");
}
