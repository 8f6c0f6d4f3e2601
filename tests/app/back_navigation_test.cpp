/*
 * Checks who gets the Back key. A full-screen ad is asked first, then backDisabled swallows the
 * key, then come the overlay's handler, the scene's handler and the scene named in returnTo; with
 * none of these the app quits. The fixture runs a headless engine on virtual time and sends keys
 * through its input, so the handler is reached as in the game. The navigation state and the
 * services are global and are reset before each test.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "navigation/backNavigation.h"
#include "services/services.h"

namespace {

class ParamScene : public eng::Scene {
public:
    // Static because the scene manager creates the scenes itself: the test has no object to ask
    // for the parameters it was given.
    static inline nlohmann::json lastParams;
    void create(const nlohmann::json& p) override { lastParams = p; }
};

class BackTest : public ::testing::Test {
protected:
    void SetUp() override {
        navigation::resetBackNavigation();
        services::get().reset();
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.docsDir = docs_.string();
        e_ = std::make_unique<eng::Engine>(o);
        // Without this the engine's keys would not reach the navigation code.
        e_->input().setKeyHandler(navigation::onKey);
        for (const char* n : {"scene_levels", "scene_board"})
            e_->scenes().registerScene(n, [] { return std::make_unique<ParamScene>(); });
        // Starts away from scene_levels, so that a return there can be seen as a change.
        e_->scenes().gotoScene("scene_board");
    }
    void TearDown() override {
        // The engine goes first, since it works in the folder that is removed next.
        e_.reset();
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
    }
    // True means that the key was used up, not that the scene changed.
    bool back() { return e_->input().key("back", "down"); }
    std::unique_ptr<eng::Engine> e_;
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path docs_ = std::filesystem::temp_directory_path() / ("nasma-back-" + std::to_string(::getpid()));
};

}  // namespace

// Three presses: the overlay takes the first; it declines the second, which the scene takes; both
// decline the third, which leads to returnTo.
TEST_F(BackTest, TheChainIsConsultedInOrder) {
    auto& b = navigation::backNavigation();
    std::vector<std::string> log;
    b.returnTo = "scene_levels";
    b.returnParams = {{"level", 3}};
    bool overlayTakes = true, sceneTakes = true;
    b.overlayOnBack = [&] {
        log.push_back("overlay");
        return overlayTakes;
    };
    b.onBack = [&] {
        log.push_back("scene");
        return sceneTakes;
    };
    EXPECT_TRUE(back());
    overlayTakes = false;
    EXPECT_TRUE(back());
    sceneTakes = false;
    EXPECT_TRUE(back());  // onBack says no: cleared, and Back goes on to returnTo
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "overlay", "scene", "overlay", "scene"}));
    // A handler that declines is removed, so it is not asked again on a later press.
    EXPECT_FALSE(b.onBack);
    // The scene change needs engine time to complete before current() can be checked.
    e_->advance(150);
    EXPECT_EQ(e_->scenes().current(), "scene_levels");
    EXPECT_EQ(ParamScene::lastParams, (nlohmann::json{{"level", 3}}));
    // The parameters are used once, so they cannot leak into a later return.
    EXPECT_TRUE(b.returnParams.is_null());
    EXPECT_EQ(b.returnTo, "scene_levels");  // left as it was
}

TEST_F(BackTest, DisabledBackIsSwallowedEvenWithHandlers) {
    auto& b = navigation::backNavigation();
    int calls = 0;
    b.backDisabled = true;
    // Returns false so that a press getting this far would also go on to scene_levels; both the
    // count and the current scene would give it away.
    b.onBack = [&] {
        ++calls;
        return false;
    };
    b.returnTo = "scene_levels";
    EXPECT_TRUE(back());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(e_->scenes().current(), "scene_board");
    // A full-screen ad on screen takes Back before anything else.
    b.backDisabled = false;
    struct AdOnScreen : services::FullscreenAds {
        bool onBackPressed() override { return true; }
    };
    // The key handler finds the ad through the services registry. Back is enabled again by now, so
    // only the ad can keep onBack from being called.
    services::get().emplace<AdOnScreen>();
    EXPECT_TRUE(back());
    EXPECT_EQ(calls, 0);
}

TEST_F(BackTest, BackWithNowhereToReturnClosesTheAppAndOtherKeysAreLeftAlone) {
    // Only the "down" half of a Back press acts; an unhandled key returns false.
    EXPECT_FALSE(e_->input().key("back", "up"));
    EXPECT_FALSE(e_->input().key("volumeUp", "down"));
    EXPECT_FALSE(e_->quitting());
    // Escape counts as Back, and with no handler and no returnTo it quits.
    EXPECT_TRUE(e_->input().key("escape", "down"));
    EXPECT_TRUE(e_->quitting());
}
