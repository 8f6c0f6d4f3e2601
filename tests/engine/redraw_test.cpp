// A frame is drawn only when something may have changed on screen.
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/anim/transitions.h"
#include "engine/backend/backend.h"
#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

class RedrawTest : public EngineTest {
protected:
    void SetUp() override {
        start("iphone8");
        rect_ = e().stage().scenes().add<Rect>(100, 100);
        settle();
    }
    // Draws until the frame is complete, as the loop does.
    void settle() {
        // The comma expression pumps only when no frame is due and then asks again, so work that
        // shows up in a pump is drawn too. Four draws are the limit; a screen that keeps asking
        // fails the assert below.
        for (int i = 0; i < 4 && (e().frameDue() || (e().pump(), e().frameDue())); ++i) e().drawFrame();
        ASSERT_FALSE(e().frameDue());
    }
    // Moves virtual time on, lets the engine act on it and reports whether a frame is wanted. It
    // draws nothing, so a due frame needs settle() before the next check.
    bool dueAfter(int64_t ms) {
        e().advance(ms);
        e().pump();
        return e().frameDue();
    }
    std::shared_ptr<Rect> rect_;
};

TEST_F(RedrawTest, NothingHappeningDrawsNothing) {
    EXPECT_FALSE(dueAfter(0));
    EXPECT_FALSE(dueAfter(5000));
}

TEST_F(RedrawTest, TreeChangesAskForAFrame) {
    // Run in this order on one tree: rect_ has already been removed when its mask is set, and the
    // shared_ptr keeps it alive.
    std::vector<std::function<void()>> changes = {
        [&] { e().stage().scenes().add<Rect>(10, 10); },
        [&] { rect_->removeSelf(); },
        [&] { e().stage().scenes().add<Rect>(5, 5)->toBack(); },
        [&] { rect_->setMask("ui/none.png", 10, 10); },
    };
    // Added and settled before the loop, or its own arrival would make the first change look due.
    auto text = e().stage().scenes().add<Text>("a", "DejaVuSans", 20);
    settle();
    changes.push_back([&] { text->setText("b"); });
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_TRUE(dueAfter(0)) << "change " << i;
        settle();
    }
}

TEST_F(RedrawTest, TimersTransitionsAndEventsAskForAFrame) {
    e().timers().after(100, [&] { rect_->x = 40; });
    EXPECT_FALSE(dueAfter(50));
    // 50 + 60 = 110 ms, just past the timer's 100.
    EXPECT_TRUE(dueAfter(60));
    settle();

    TweenProps to;
    to.x = 300;
    TweenOptions how;
    how.time = 200;
    e().transitions().to(rect_, to, how);
    EXPECT_TRUE(dueAfter(33));
    settle();
    // 33 + 300 = 333 ms, well past the transition's 200.
    EXPECT_TRUE(dueAfter(300));  // the last step moves it too
    settle();
    EXPECT_FALSE(dueAfter(100));

    e().events().dispatch("somethingHappened");
    e().pump();
    EXPECT_TRUE(e().frameDue());
}

// The window draws at most once after a change, then rests; an uncovered window draws again.
TEST(RedrawWindowTest, IdleWindowStopsDrawing) {
    auto docs = std::filesystem::temp_directory_path() / ("nasma-redraw-" + std::to_string(::getpid()));
    // Neither headless nor virtual time is asked for here, so the waits below pass in real time.
    EngineOptions o;
    o.audio = false;
    o.device = "iphone4";
    o.docsDir = docs.string();
    o.windowScale = 0.25f;
    auto eng = std::make_unique<Engine>(o);
    ASSERT_TRUE(eng->backend().showsFrames());
    auto pumpFor = [&](int ms) {
        // 200 ms makes 40 pumps with 5 ms of sleep after each. The test never calls drawFrame: the
        // frames counted come from the pumps.
        for (int i = 0; i < ms / 5; ++i) {
            eng->pump();
            SDL_Delay(5);
        }
    };
    pumpFor(200);
    uint64_t first = eng->framesDrawn();
    EXPECT_GE(first, 1u);
    pumpFor(300);
    EXPECT_EQ(eng->framesDrawn(), first);
    eng->stage().scenes().add<Rect>(10, 10);
    pumpFor(200);
    EXPECT_GT(eng->framesDrawn(), first);
    EXPECT_LE(eng->framesDrawn(), first + 2);
    // The engine goes before its documents folder is deleted.
    eng.reset();
    std::filesystem::remove_all(docs);
}

}  // namespace
