/*
 * Turns raw touches, wheel steps and keys into handler calls on display objects. A hit list, front
 * to back, is gathered from the stage's layers, and its shared pointers keep the objects alive
 * while handlers run. Began opens a gesture and drops the old focus; later phases go to the
 * focused object if there is one, else down the hit list until a handler takes them.
 */
#include "engine/input/input.h"
#include <cmath>
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/display/stage.h"
#include "engine/input/text_input.h"
#include "engine/scene/scene_manager.h"

namespace eng {

static bool pointInside(const DisplayObject& o, float cx, float cy) {
    Vec2 p = o.contentToLocal(cx, cy);
    RectF b = o.localBounds();
    return b.contains(p.x, p.y);
}

// Depth first from the front; a group follows the children hit inside it.
static void push(DisplayObject& o, std::vector<ObjectPtr>& out) {
    if (auto p = o.weak_from_this().lock()) out.push_back(std::move(p));
}

static bool collect(DisplayObject& o, float cx, float cy, std::vector<ObjectPtr>& out) {
    if (!o.visible && !o.hitTestable) return false;
    if (o.alpha <= 0 && !o.hitTestable) return false;
    if (o.isGroup()) {
        auto& g = static_cast<Group&>(o);
        bool any = false;
        auto kids = g.children();
        // No early exit: overlapping siblings all get listed, the front one first. A leaf without
        // handlers still counts as hit, so a group around it can react.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) any |= collect(**it, cx, cy, out);
        if (any && (o.onTouch || o.onTap)) push(o, out);
        return any;
    }
    if (!pointInside(o, cx, cy)) return false;
    if (o.onTouch || o.onTap) push(o, out);
    return true;
}

std::vector<ObjectPtr> Input::hitList(float x, float y) const {
    std::vector<ObjectPtr> out;
    collect(stage_.top(), x, y, out);
    collect(stage_.overlays(), x, y, out);
    // A modal overlay keeps every touch from the scene below.
    if (!scenes_.modalOverlayShown()) {
        collect(stage_.scenes(), x, y, out);
        collect(stage_.background(), x, y, out);
    }
    return out;
}

// Each hit is followed up through its parents, so a list scrolls when the pointer is over a button
// in it. A parent that declined may be asked again through another hit.
void Input::wheel(float x, float y, float notches) {
    for (auto& hit : hitList(x, y))
        for (DisplayObject* o = hit.get(); o; o = o->parent())
            if (o->onWheel && o->onWheel(notches)) return;
}

void Input::setFocus(DisplayObject* obj) {
    if (!obj) {
        focus_.reset();
        return;
    }
    focus_ = obj->weak_from_this();
}

// The pointer holds no ownership: it lasts only as long as something else keeps the object.
DisplayObject* Input::focus() const { return focus_.lock().get(); }

void Input::touch(TouchPhase phase, float x, float y, int id) {
    int64_t now = clock_.uptimeMs();
    if (phase == TouchPhase::Began) {
        down_ = true;
        x0_ = x;
        y0_ = y;
        t0_ = now;
        tapPossible_ = true;
        focus_.reset();
        if (hasEngine() && &engine().input() == this) engine().textInput().touchBegan(hitList(x, y));
    } else if (!down_) {
        return;  // a move or end without a start
    }
    // Once lost, the tap stays lost until the next Began, even if the finger returns to its start.
    if (std::hypot(x - x0_, y - y0_) > kTapSlop) tapPossible_ = false;
    TouchEvent ev{phase, x, y, x0_, y0_, id, now, nullptr};
    if (auto f = focus_.lock()) {
        // A focused object without onTouch still keeps the event from the hit list.
        if (f->onTouch) {
            ev.target = f.get();
            // Called through a copy, so a handler may replace or clear onTouch while it runs.
            auto fn = f->onTouch;
            fn(ev);
        }
    } else {
        for (auto& o : hitList(x, y)) {
            if (!o->onTouch) continue;
            ev.target = o.get();
            auto fn = o->onTouch;
            if (fn(ev)) break;
            if (focus_.lock()) break;  // a handler took focus
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        bool tap = phase == TouchPhase::Ended && tapPossible_ && now - t0_ <= kTapMaxMs;
        down_ = false;
        // Cleared before the taps go out, so a focus set by a tap handler outlasts this gesture.
        focus_.reset();
        if (tap) {
            TapEvent te{x, y, 1, nullptr};
            // Gathered anew, since the touch handlers may have changed the stage. A handler that
            // took the touch does not stop the tap.
            for (auto& o : hitList(x, y)) {
                if (!o->onTap) continue;
                te.target = o.get();
                auto fn = o->onTap;
                if (fn(te)) break;
            }
        }
    }
}

bool Input::key(const std::string& key, const std::string& phase) {
    bool taken = false;
    if (keyHandler_) taken = keyHandler_(key, phase);
    // Sent even when keyHandler_ took the key; only that handler decides the result.
    if (hasEngine()) engine().events().dispatch(kEventKey, {{"keyName", key}, {"phase", phase}});
    return taken;
}

}  // namespace eng
