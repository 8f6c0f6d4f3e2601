/*
 * Runs scene changes, overlays, touches and screen fitting through a test engine and checks what
 * each object is told and where it ends up. Scenes append a line to the shared g_log at each
 * phase, so one comparison checks both which calls came and their order. Effects move when a test
 * advances the clock, which lets it look at the middle of a transition. Touch handlers fill local
 * logs, and their return value decides whether a touch goes on to the next object.
 */
#include <gtest/gtest.h>
#include "engine/display/object.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

std::vector<std::string> g_log;

class LoggingScene : public Scene {
public:
    explicit LoggingScene(std::string n) : n_(std::move(n)) {}
    // A goto without params logs nothing after the space, since value() falls back to the empty
    // string. A level must be passed as a string, as a number here would make value() throw.
    void create(const nlohmann::json& p) override { g_log.push_back(n_ + ".create " + p.value("level", "")); }
    void willShow(const nlohmann::json&) override { g_log.push_back(n_ + ".willShow"); }
    void didShow(const nlohmann::json&) override { g_log.push_back(n_ + ".didShow"); }
    void willHide() override { g_log.push_back(n_ + ".willHide"); }
    void didHide() override { g_log.push_back(n_ + ".didHide"); }
    void destroy() override { g_log.push_back(n_ + ".destroy"); }
    void overlayHidden(const std::string& o, const nlohmann::json&) override {
        g_log.push_back(n_ + ".overlayHidden " + o);
    }
    std::string n_;
};

class ScenesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        e().setContentSize(800, 1200);
        for (std::string n : {"a", "b", "pop"})
            e().scenes().registerScene(n, [n] { return std::make_unique<LoggingScene>(n); });
    }
};

}  // namespace

TEST_F(ScenesTest, PhasesComeInOrderAroundTheEffect) {
    auto& s = e().scenes();
    ASSERT_TRUE(s.gotoScene("a"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.create ", "a.willShow", "a.didShow"}));
    g_log.clear();
    SceneOptions o;
    o.effect = "slideLeft";
    o.time = 400;
    o.params = {{"level", "7"}};
    s.gotoScene("b", o);
    // The new scene is created before the old one is told to hide, and all three calls come inside
    // gotoScene, before the clock moves. didHide and didShow wait for the end of the effect at 400
    // ms.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.create 7", "a.willHide", "b.willShow"}));
    EXPECT_EQ(s.current(), "b");
    EXPECT_TRUE(s.transitioning());
    e().advance(200);
    // Half way: the new scene slides in from the right, the old one out to the left.
    EXPECT_GT(s.scene("b")->view().x, 0);
    EXPECT_LT(s.scene("a")->view().x, 0);
    EXPECT_EQ(g_log.size(), 3u);
    e().advance(200);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.create 7", "a.willHide", "b.willShow", "a.didHide", "b.didShow"}));
    EXPECT_FALSE(s.scene("a")->view().visible);
    EXPECT_FLOAT_EQ(s.scene("b")->view().x, 0);
    g_log.clear();
    s.removeHidden();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.destroy"}));
    EXPECT_EQ(s.loadedScenes(), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(s.gotoScene("nope"));
}

// The two fades follow each other within the 400 ms: at 100 the old scene is already paler while
// the new one is still at alpha 0, and at 300 the new one is coming in.
TEST_F(ScenesTest, FadeHidesTheOldSceneBeforeShowingTheNew) {
    auto& s = e().scenes();
    s.gotoScene("a");
    s.gotoScene("b", {.effect = "fade", .time = 400});
    e().advance(100);
    EXPECT_LT(s.scene("a")->view().alpha, 1);
    EXPECT_FLOAT_EQ(s.scene("b")->view().alpha, 0);
    e().advance(200);
    EXPECT_GT(s.scene("b")->view().alpha, 0);
    e().advance(100);
    EXPECT_FLOAT_EQ(s.scene("b")->view().alpha, 1);
    EXPECT_EQ(g_log.back(), "b.didShow");
}

TEST_F(ScenesTest, ModalOverlayKeepsTouchesFromTheSceneBelow) {
    auto& s = e().scenes();
    s.gotoScene("a");
    auto button = s.scene("a")->view().add<Rect>(200, 200);
    button->setPosition(400, 600);
    int sceneTaps = 0;
    button->onTap = [&](const TapEvent&) {
        ++sceneTaps;
        return true;
    };
    auto tap = [&] {
        e().input().touch(TouchPhase::Began, 400, 600);
        e().input().touch(TouchPhase::Ended, 400, 600);
    };
    tap();
    EXPECT_EQ(sceneTaps, 1);
    // The overlay is a LoggingScene with no objects of its own, so only the modal flag can stop
    // the next tap from reaching the button.
    s.showOverlay("pop", {.params = {}, .isModal = true});
    EXPECT_EQ(s.overlay(), "pop");
    tap();  // nothing of the overlay is under the finger, and the scene must not get it
    EXPECT_EQ(sceneTaps, 1);
    g_log.clear();
    s.hideOverlay();
    // With no effect given, the overlay goes through all its phases within the call, and the scene
    // below hears of it last, after the overlay is destroyed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"pop.willHide", "pop.didHide", "pop.destroy", "a.overlayHidden pop"}));
    EXPECT_EQ(s.overlay(), "");
    tap();
    EXPECT_EQ(sceneTaps, 2);
}

TEST_F(EngineTest, TouchFocusKeepsMovedAndEndedOnTheFocusedObject) {
    e().setContentSize(800, 1200);
    auto& layer = e().stage().scenes();
    auto left = layer.add<Rect>(100, 100);
    left->setPosition(100, 100);
    auto right = layer.add<Rect>(100, 100);
    right->setPosition(400, 100);
    std::vector<std::string> log;
    left->onTouch = [&](const TouchEvent& ev) {
        log.push_back(std::string("left ") + touchPhaseName(ev.phase));
        if (ev.phase == TouchPhase::Began) e().input().setFocus(ev.target);
        return true;
    };
    right->onTouch = [&](const TouchEvent& ev) {
        log.push_back(std::string("right ") + touchPhaseName(ev.phase));
        return true;
    };
    e().input().touch(TouchPhase::Began, 100, 100);
    e().input().touch(TouchPhase::Moved, 400, 100);  // over the other object
    e().input().touch(TouchPhase::Ended, 400, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"left began", "left moved", "left ended"}));
    log.clear();
    // Without focus, the object under the finger gets each phase.
    e().input().touch(TouchPhase::Began, 400, 100);
    // The right object took no focus on its Began, and the earlier focus ended with its touch, so
    // this goes to the left one by position.
    e().input().touch(TouchPhase::Moved, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"right began", "left moved"}));
}

TEST_F(EngineTest, TouchesGoFrontToBackUntilOneIsTaken) {
    e().setContentSize(800, 1200);
    auto g = e().stage().scenes().add<Group>();
    auto back = g->add<Rect>(300, 300);
    back->setPosition(200, 200);
    auto front = g->add<Rect>(100, 100);
    front->setPosition(200, 200);
    std::vector<std::string> log;
    bool frontTakes = false;
    front->onTap = [&](const TapEvent&) {
        log.push_back("front");
        return frontTakes;
    };
    back->onTap = [&](const TapEvent&) {
        log.push_back("back");
        return true;
    };
    // Stays out of every log below: in each tap a child takes the touch or nothing is hit at all.
    g->onTap = [&](const TapEvent&) {
        log.push_back("group");
        return true;
    };
    auto tap = [&](float x, float y) {
        e().input().touch(TouchPhase::Began, x, y);
        e().input().touch(TouchPhase::Ended, x, y);
    };
    tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"front", "back"}));
    log.clear();
    frontTakes = true;
    tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"front"}));
    log.clear();
    front->toBack();  // now drawn behind, so hit after
    tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"back"}));
    log.clear();
    back->visible = false;
    front->rotation = 45;  // the corner of its square is outside the rotated shape
    // On the diagonal the rotated square reaches only 50 from its centre, and this point is 48 *
    // 1.414, about 68, away. Straight down it now reaches 50 * 1.414, about 71, so the next tap at
    // 65 hits although the unrotated square would end at 50.
    tap(200 + 48, 200 + 48);
    EXPECT_EQ(log, (std::vector<std::string>{}));
    tap(200, 200 + 65);
    EXPECT_EQ(log, (std::vector<std::string>{"front"}));
    log.clear();
    // A touch that travels is no tap.
    e().input().touch(TouchPhase::Began, 200, 200);
    // This end point is still inside the rotated square, 60 against a reach of about 71, so it is
    // the distance travelled and not a miss that keeps onTap from being called.
    e().input().touch(TouchPhase::Ended, 200, 260);
    EXPECT_TRUE(log.empty());
}

struct LetterboxCase {
    const char* device;
    float cw, ch;
    float scale, offX, offY;
};

class Letterbox : public EngineTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(Letterbox, MapsContentToScreenPixelsAndBack) {
    const auto& c = GetParam();
    start(c.device);
    e().setContentSize(c.cw, c.ch);
    auto& r = e().renderer();
    EXPECT_NEAR(r.scale(), c.scale, 1e-3);
    Vec2 origin = r.contentToScreen(0, 0);
    EXPECT_NEAR(origin.x, c.offX, 0.01);
    EXPECT_NEAR(origin.y, c.offY, 0.01);
    Vec2 far = r.contentToScreen(c.cw, c.ch);
    EXPECT_NEAR(far.x, r.pixelWidth() - c.offX, 0.01);
    EXPECT_NEAR(far.y, r.pixelHeight() - c.offY, 0.01);
    for (Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 456.25f}, Vec2{c.cw, c.ch}}) {
        Vec2 s = r.contentToScreen(p.x, p.y);
        Vec2 back = r.screenToContent(s.x, s.y);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Letterbox,
                         ::testing::Values(
                             // Exactly fitting: 640 x 960 with 800 x 1200.
                             LetterboxCase{"iphone4", 800, 1200, 0.8f, 0, 0},
                             // iPad 1536 x 2048 with 1067 x 1422: a hair wider than the screen's shape.
                             LetterboxCase{"ipad", 1067, 1422, 1536.f / 1067.f, 0, (2048 - 1422 * 1536.f / 1067.f) / 2},
                             // Content taller than the screen's shape: bars left and right.
                             LetterboxCase{"android", 800, 1500, 1920.f / 1500.f, (1080 - 800 * 1920.f / 1500.f) / 2,
                                           0},
                             // Content wider: bars top and bottom.
                             LetterboxCase{"android-small", 800, 1200, 0.6f, 0, (800 - 1200 * 0.6f) / 2}));
