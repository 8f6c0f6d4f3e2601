/*
 * Dims the screen and schedules a finger to slide along a clue's word. showHelpForLevel() ends an
 * earlier hint through stop(), adds the dim, raises the word's tiles and sets one timer per slide;
 * a timer that fires shows the finger and starts its tween. The globals describe the one current
 * hint, and stop() uses them to cancel what is left of it. running() stays true after the last
 * slide, until stop() is called.
 */
#include "scenes/board/HowToPlay.h"
#include <algorithm>
#include <vector>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "model/grid.h"

namespace HowToPlay {
namespace {

// Weak, so the hint does not keep the finger alive once its scene has dropped it.
std::weak_ptr<eng::DisplayObject> g_finger;
bool g_stopped = true;
std::vector<eng::TimerId> g_pending;
eng::TransitionId g_slide = 0;

// Where the cell's tile sits once laid out (it may still be flying in), at its bottom edge.
eng::Vec2 bottomCentre(const grid& board, Cell c) {
    float y0 = board.top();
    if (board.verAlign == "top") y0 = -board.areaHeight / 2;
    else if (board.verAlign == "bottom") y0 = board.areaHeight / 2 - board.gridHeight;
    // Cells count from 1: column 3 with width 100 and padding 10 has its centre at left + 2 * 110
    // + 50 = left + 270.
    return {board.left() + (c.col - 1) * (board.cellWidth + board.colPad) + board.cellWidth / 2,
            y0 + (c.row - 1) * (board.cellHeight + board.rowPad) + board.cellHeight};
}

}  // namespace

void showHelpForLevel(const clue& cl, grid& board, eng::Group& dimIn, const std::shared_ptr<eng::DisplayObject>& finger,
                      int64_t delayMs) {
    if (!eng::hasEngine() || !finger) return;
    stop();
    eng::Engine& e = eng::engine();
    g_finger = finger;
    g_stopped = false;

    eng::RectF screen = e.screenInContent();
    auto dim = dimIn.add<eng::Rect>(screen.w, screen.h);
    dim->name = "howToPlayDim";
    // Over the whole screen, wherever the group it sits in is placed.
    eng::Vec2 centre = dimIn.contentToLocal(screen.x + screen.w / 2, screen.y + screen.h / 2);
    dim->setPosition(centre.x, centre.y);
    dim->fill = {0, 0, 0, 1};
    dim->alpha = 0;
    eng::TweenProps fade;
    fade.alpha = kDimAlpha;
    e.transitions().to(dim, fade, {.time = 600, .delay = 800});

    // Only the word and the hand stay bright.
    Cells cells = cl.getPositions();
    for (const Cell& c : cells)
        if (auto tile = board.getTileAt(c)) tile->toFront();
    // Raised after the tiles, so that the finger ends up above them.
    finger->toFront();
    board.toFront();
    if (cells.empty()) return;

    const eng::Vec2 from = bottomCentre(board, cells.front()), to = bottomCentre(board, cells.back());
    for (int i = 1; i <= kSlides; ++i) {
        // The id is known only when after() returns, so the callback reads it through a shared
        // holder that is filled in afterwards.
        auto id = std::make_shared<eng::TimerId>(0);
        *id = e.timers().after(delayMs + kSlideEveryMs * (i - 1), [id, from, to] {
            // A timer that has fired leaves the list, so stop() cancels only those still waiting.
            g_pending.erase(std::remove(g_pending.begin(), g_pending.end(), *id), g_pending.end());
            auto f = g_finger.lock();
            if (g_stopped || !f) return;
            f->setPosition(from.x, from.y);
            f->visible = true;
            eng::TweenProps move;
            move.x = to.x;
            move.y = to.y;
            eng::TweenOptions o;
            o.time = kSlideMs;
            o.easing = eng::easing::inOutCubic;
            std::weak_ptr<eng::DisplayObject> wf = f;
            o.onComplete = [wf] {
                if (auto f = wf.lock()) f->visible = false;
            };
            g_slide = eng::engine().transitions().to(f, move, o);
        });
        g_pending.push_back(*id);
    }
}

void stop() {
    g_stopped = true;
    if (auto f = g_finger.lock()) {
        f->visible = false;
        if (eng::hasEngine()) eng::engine().transitions().cancel(g_slide);
    }
    if (eng::hasEngine())
        for (auto id : g_pending) eng::engine().timers().cancel(id);
    g_pending.clear();
    g_slide = 0;
}

bool running() { return !g_stopped; }

}  // namespace HowToPlay
