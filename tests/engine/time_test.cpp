/*
 * Checks transitions, easing curves, timers, clocks and event listeners. Tests with an engine call
 * advance, which moves the virtual clock and runs what falls due on the way; tests of Timers alone
 * must advance the clock and then call fireDue themselves. Easing functions take the time passed,
 * the whole time, the start value and the change, and return the value at that time, so a curve
 * ends at start plus change.
 */
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/core/clock.h"
#include "engine/core/events.h"
#include "engine/core/timers.h"
#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine_fixture.h"

using namespace eng;

TEST_F(EngineTest, DelayedTransitionReachesItsTargetExactlyAtDelayPlusTime) {
    auto r = e().stage().scenes().add<Rect>(10, 10);
    r->x = 0;
    r->alpha = 1;
    int64_t completedAt = -1;
    TweenProps p;
    p.x = 300;
    p.alpha = 0.25f;
    TweenOptions o;
    o.time = 300;
    o.delay = 200;
    o.easing = easing::outBack;
    o.onComplete = [&] { completedAt = e().clock().uptimeMs(); };
    e().transitions().to(r, p, o);
    e().advance(199);
    EXPECT_FLOAT_EQ(r->x, 0);  // still in its delay
    e().advance(150);
    EXPECT_GT(r->x, 0);
    // 149 of the 300 ms have run. outBack overshoots its target, by about a tenth of the way with
    // the usual constant, so x may pass 300 but stays under 340.
    EXPECT_LT(r->x, 340);
    EXPECT_EQ(completedAt, -1);
    e().advance(151);
    EXPECT_EQ(e().clock().uptimeMs(), 500);
    EXPECT_EQ(completedAt, 500);
    EXPECT_FLOAT_EQ(r->x, 300);
    EXPECT_FLOAT_EQ(r->alpha, 0.25f);
    EXPECT_EQ(e().transitions().size(), 0u);
}

TEST_F(EngineTest, TransitionsCancelByHandleObjectAndTagAndDieWithTheirObject) {
    auto a = e().stage().scenes().add<Rect>(1, 1);
    auto b = e().stage().scenes().add<Rect>(1, 1);
    TweenProps p;
    p.x = 100;
    bool done = false;
    TweenOptions o;
    o.time = 100;
    o.onComplete = [&] { done = true; };
    auto id = e().transitions().to(a, p, o);
    o.tag = "t";
    e().transitions().to(b, p, o);
    auto gone = std::make_shared<Rect>(1, 1);
    // The shared options give this transition the tag "t" as well, so cancelTag would count 2 if
    // it outlived its object.
    e().transitions().to(gone, p, o);
    gone.reset();
    e().advance(50);
    EXPECT_TRUE(e().transitions().cancel(id));
    EXPECT_EQ(e().transitions().cancelTag("t"), 1);  // the orphan was already dropped
    e().advance(100);
    // Neither a cancel nor the loss of the object counts as completion, and the cancelled objects
    // stay where they were at 50 ms.
    EXPECT_FALSE(done);
    EXPECT_NEAR(a->x, 50, 0.01);
    EXPECT_NEAR(b->x, 50, 0.01);
}

TEST_F(EngineTest, CustomValuesTween) {
    float counter = 0;
    // The start value comes from the getter, here 0, and the setter is given values up to 20; half
    // the time gives 10 with the default easing.
    e().transitions().tween({{[&] { return counter; }, [&](float v) { counter = v; }, 20}}, {.time = 100});
    e().advance(50);
    EXPECT_NEAR(counter, 10, 0.01);
    e().advance(50);
    EXPECT_FLOAT_EQ(counter, 20);
}

TEST(Easing, EveryNamedEasingStartsAtStartAndEndsAtEnd) {
    for (const auto& name : easing::names()) {
        Easing f = easing::byName(name);
        ASSERT_TRUE(f) << name;
        // The tolerance leaves room for an exponential curve, which can begin at 2^-10 of its
        // change, about 0.049 of 50.
        EXPECT_NEAR(f(0, 400, 10, 50), 10, 0.06) << name;
        EXPECT_FLOAT_EQ(f(400, 400, 10, 50), 60) << name;
    }
    EXPECT_FALSE(easing::byName("noSuchCurve"));
}

TEST(Easing, ShapesOfTheCurves) {
    // Back curves overshoot, in-curves start slow, out-curves start fast.
    EXPECT_LT(easing::inBack(100, 1000, 0, 1), 0);
    EXPECT_GT(easing::outBack(800, 1000, 0, 1), 1);
    EXPECT_LT(easing::inQuad(250, 1000, 0, 1), 0.25f);
    EXPECT_GT(easing::outCubic(250, 1000, 0, 1), 0.25f);
    EXPECT_NEAR(easing::inOutSine(500, 1000, 0, 1), 0.5f, 1e-5);
    EXPECT_NEAR(easing::linear(250, 1000, 0, 8), 2, 1e-5);
}

TEST(Easing, InteriorPointsFollowTheStandardCurves) {
    // Robert Penner's curves (back overshoot 1.70158) at a quarter, half and three quarters of
    // the time, worked out apart from the engine's code.
    const std::vector<std::pair<std::string, std::array<float, 3>>> curves = {
        {"linear", {0.250000f, 0.500000f, 0.750000f}},    {"inSine", {0.076120f, 0.292893f, 0.617317f}},
        {"outSine", {0.382683f, 0.707107f, 0.923880f}},   {"inOutSine", {0.146447f, 0.500000f, 0.853553f}},
        {"inQuad", {0.062500f, 0.250000f, 0.562500f}},    {"outQuad", {0.437500f, 0.750000f, 0.937500f}},
        {"inOutQuad", {0.125000f, 0.500000f, 0.875000f}}, {"inCubic", {0.015625f, 0.125000f, 0.421875f}},
        {"outCubic", {0.578125f, 0.875000f, 0.984375f}},  {"inOutCubic", {0.062500f, 0.500000f, 0.937500f}},
        {"inExpo", {0.005524f, 0.031250f, 0.176777f}},    {"outExpo", {0.823223f, 0.968750f, 0.994476f}},
        {"inOutExpo", {0.015625f, 0.500000f, 0.984375f}}, {"inBack", {-0.064137f, -0.087698f, 0.182590f}},
        {"outBack", {0.817410f, 1.087697f, 1.064137f}},   {"inOutBack", {-0.099682f, 0.500000f, 1.099682f}},
    };
    for (const auto& [name, values] : curves) {
        Easing f = easing::byName(name);
        ASSERT_TRUE(f) << name;
        for (int i = 0; i < 3; ++i) {
            const float t = 100.f * float(i + 1);  // of 400 ms, from 10 by 50
            // inQuad at 100 ms, for example: 10 + 50 * 0.0625 = 13.125, allowed to be off by
            // 0.001.
            EXPECT_NEAR(f(t, 400, 10, 50), 10 + 50 * values[size_t(i)], 50 * 2e-5) << name << " at " << t;
        }
    }
}

TEST(Timers, CancelledTimerNeverFiresAndOthersFireInDueOrder) {
    VirtualClock c(0);
    Timers t(c);
    std::vector<std::string> log;
    t.after(300, [&] { log.push_back("c"); });
    auto b = t.after(200, [&] { log.push_back("b"); });
    t.after(100, [&] { log.push_back("a"); });
    // All four timers are overdue when fireDue runs once, yet it goes by due time: this one, at
    // 150, comes before b at 200 and can still cancel it.
    t.after(150, [&] { EXPECT_TRUE(t.cancel(b)); });
    c.advance(1000);
    t.fireDue();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(t.cancel(b));
}

TEST(Timers, RepeatingTimerRunsItsCountAndCanCancelItself) {
    VirtualClock c(0);
    Timers t(c);
    std::vector<int> runs;
    t.every(
        100, [&](int n) { runs.push_back(n); }, 3);
    TimerId self = 0;
    int selfRuns = 0;
    // The id is captured by reference because it is known only once every() has returned. The run
    // number starts at 1, so the cancel comes in the second run.
    self = t.every(50, [&](int n) {
        ++selfRuns;
        if (n == 2) t.cancel(self);
    });
    for (int i = 0; i < 10; ++i) {
        c.advance(100);
        t.fireDue();
    }
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(selfRuns, 2);
    EXPECT_EQ(t.size(), 0u);
}

TEST_F(EngineTest, TimersFireAtTheirExactVirtualTime) {
    std::vector<int64_t> at;
    e().timers().after(0, [&] { at.push_back(e().clock().uptimeMs()); });
    e().timers().after(45, [&] {
        at.push_back(e().clock().uptimeMs());
        // Set from inside a callback at 45 and still fired at 55 within the same advance, as the
        // clock stops at each due time on its way to 1000.
        e().timers().after(10, [&] { at.push_back(e().clock().uptimeMs()); });
    });
    e().advance(1000);
    EXPECT_EQ(at, (std::vector<int64_t>{0, 45, 55}));
}

TEST(Clocks, MovingTheDeviceWallClockLeavesUptimeAlone) {
    VirtualClock c(1'000'000);
    c.advance(500);
    EXPECT_EQ(c.wallMs(), 1'000'500);
    // Only the wall clock jumps; from here both go on at the same pace, so 100 ms later it shows
    // 110.
    c.setWallMs(10);
    EXPECT_EQ(c.wallMs(), 10);
    EXPECT_EQ(c.uptimeMs(), 500);
    c.advance(100);
    EXPECT_EQ(c.wallMs(), 110);
    RealClock r;
    int64_t up = r.uptimeMs();
    r.setWallMs(0);
    // A real clock keeps running between the two calls, hence a second of tolerance.
    EXPECT_LT(std::llabs(r.wallMs()), 1000);
    EXPECT_GE(r.uptimeMs(), up);
}

TEST(Events, ListenersAddedOrRemovedDuringDispatch) {
    Events ev;
    std::vector<std::string> log;
    ListenerId second = 0;
    ev.add("x", [&](const nlohmann::json&) {
        log.push_back("first");
        ev.remove(second);                                                   // not called any more
        ev.add("x", [&](const nlohmann::json&) { log.push_back("late"); });  // from the next dispatch
    });
    second = ev.add("x", [&](const nlohmann::json&) { log.push_back("second"); });
    ev.add("y", [&](const nlohmann::json& p) { log.push_back(p.value("v", "")); });
    ev.dispatch("x");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    ev.dispatch("y", {{"v", "payload"}});
    EXPECT_EQ(log, (std::vector<std::string>{"payload"}));
    // The first and the late listener are left; the second was removed, and the dispatch of "y"
    // did not call the "x" listeners again.
    EXPECT_EQ(ev.count("x"), 2u);
}
