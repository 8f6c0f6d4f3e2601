#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "engine/anim/transitions.h"
#include "engine/core/events.h"
#include "engine/scene/scene_manager.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

// Sets up, when it is created, a timer, a repeating timer, a listener and a guarded callback of
// each lifetime; every one of them writes what fired into `fired`.
class TimedScene : public Scene {
public:
    static inline std::vector<std::string> fired;
    static inline std::function<void()> guardedHide, guardedDestroy;
    static inline std::function<bool()> guardedAnswer;

    void create(const nlohmann::json&) override {
        for (auto [until, tag] : {std::pair{Until::hide, "hide"}, std::pair{Until::destroy, "destroy"}}) {
            const std::string t = tag;
            scheduleOnce(
                100, [this, t] { note("once." + t); }, until);
            schedule(
                50, [this, t](int) { note("every." + t); }, 0, until);
            listen(
                "ping", [this, t](const nlohmann::json&) { note("heard." + t); }, until);
        }
        guardedHide = guard([this] { note("guard.hide"); }, Until::hide);
        guardedDestroy = guard([this] { note("guard.destroy"); });
        guardedAnswer = guard([] { return true; });
    }
    void note(const std::string& what) { fired.push_back(sceneName() + " " + what); }
};

class SceneLifetimeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TimedScene::fired.clear();
        e().setContentSize(800, 1200);
        for (std::string n : {"a", "b", "pop"})
            e().scenes().registerScene(n, [] { return std::make_unique<TimedScene>(); });
    }
    // What of `scene` fires over the next `ms`, on an event and on a call of the guards.
    std::set<std::string> firedOf(const std::string& scene, int64_t ms, std::function<void()> hideGuard,
                                  std::function<void()> destroyGuard) {
        TimedScene::fired.clear();
        e().advance(ms);
        e().events().dispatch("ping");
        hideGuard();
        destroyGuard();
        std::set<std::string> out;
        for (auto& f : TimedScene::fired)
            if (f.rfind(scene + " ", 0) == 0) out.insert(f.substr(scene.size() + 1));
        return out;
    }
};

using Fired = std::set<std::string>;
const Fired kAll = {"once.hide",    "every.hide",    "heard.hide",    "guard.hide",
                    "once.destroy", "every.destroy", "heard.destroy", "guard.destroy"};
const Fired kUntilDestroy = {"once.destroy", "every.destroy", "heard.destroy", "guard.destroy"};

}  // namespace

TEST_F(SceneLifetimeTest, AShownSceneHearsEverything) {
    e().scenes().gotoScene("a");
    EXPECT_EQ(firedOf("a", 100, TimedScene::guardedHide, TimedScene::guardedDestroy), kAll);
}

TEST_F(SceneLifetimeTest, AHidingSceneKeepsOnlyWhatLastsUntilItIsDestroyed) {
    auto& s = e().scenes();
    s.gotoScene("a");
    auto hideGuard = TimedScene::guardedHide, destroyGuard = TimedScene::guardedDestroy;
    s.gotoScene("b", {.effect = "slideLeft", .time = 300});
    // During the effect, and after it while a is hidden but not gone.
    EXPECT_EQ(firedOf("a", 100, hideGuard, destroyGuard), kUntilDestroy);
    EXPECT_EQ(firedOf("a", 300, hideGuard, destroyGuard), (Fired{"every.destroy", "heard.destroy", "guard.destroy"}));
}

TEST_F(SceneLifetimeTest, ADestroyedSceneHearsNothing) {
    auto& s = e().scenes();
    s.gotoScene("a");
    auto hideGuard = TimedScene::guardedHide, destroyGuard = TimedScene::guardedDestroy;
    auto answer = TimedScene::guardedAnswer;
    s.gotoScene("b");
    EXPECT_TRUE(answer());  // hidden, not destroyed
    s.removeHidden();
    EXPECT_EQ(firedOf("a", 300, hideGuard, destroyGuard), Fired{});
    EXPECT_FALSE(answer());  // a guard that answers gives the default once void
}

TEST_F(SceneLifetimeTest, AHiddenOverlayStopsAtOnceAndIsGoneAfterItsEffect) {
    auto& s = e().scenes();
    s.gotoScene("a");
    s.showOverlay("pop");
    auto hideGuard = TimedScene::guardedHide, destroyGuard = TimedScene::guardedDestroy;
    s.hideOverlay("fade", 400);
    EXPECT_EQ(firedOf("pop", 200, hideGuard, destroyGuard), kUntilDestroy);              // still fading out
    EXPECT_EQ(firedOf("pop", 200, hideGuard, destroyGuard).count("heard.destroy"), 0u);  // gone at 400
    EXPECT_EQ(firedOf("pop", 300, hideGuard, destroyGuard), Fired{});
}

TEST_F(SceneLifetimeTest, AGuardedCompletionDoesNotRunOnASceneRemovedInTheSameFrame) {
    // Two transitions end together; the first one's completion removes the scene the second
    // one's completion belongs to.
    auto& s = e().scenes();
    s.gotoScene("a");
    Scene* a = s.scene("a");
    auto dot = std::make_shared<Group>();
    TweenProps p;
    p.x = 10;
    TweenOptions first;
    first.time = 100;
    first.onComplete = [&s] {
        s.gotoScene("b");
        s.removeHidden();
    };
    e().transitions().to(dot, p, first);
    bool ran = false;
    TweenOptions second;
    second.time = 100;
    second.onComplete = a->guard([&ran] { ran = true; });
    e().transitions().to(dot, p, second);
    e().advance(100);
    EXPECT_EQ(s.scene("a"), nullptr);
    EXPECT_FALSE(ran);
}
