#pragma once
#include <algorithm>
#include <cmath>
#include "engine/display/geometry.h"

namespace eng {

// Where a device screen of pw x ph pixels lies in a window of ww x wh that keeps the screen's
// shape, with bars beside or above it: scaled to the tighter side, the other side cut to whole
// pixels and centred, as SDL lays out a renderer's logical size.
inline RectF screenInWindow(int pw, int ph, int ww, int wh) {
    if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return {0, 0, float(std::max(0, ww)), float(std::max(0, wh))};
    float want = float(pw) / float(ph), real = float(ww) / float(wh);
    if (std::fabs(want - real) < 0.0001f) return {0, 0, float(ww), float(wh)};
    if (want > real) {
        int h = int(std::floor(float(ph) * (float(ww) / float(pw))));
        return {0, float((wh - h) / 2), float(ww), float(h)};
    }
    int w = int(std::floor(float(pw) * (float(wh) / float(ph))));
    return {float((ww - w) / 2), 0, float(w), float(wh)};
}

// A rectangle in device pixels in the window's coordinates (where an input method wants a
// text field's place).
inline RectF deviceToWindow(const RectF& r, int pw, int ph, int ww, int wh) {
    if (pw <= 0 || ph <= 0) return r;
    RectF screen = screenInWindow(pw, ph, ww, wh);
    float k = std::min(float(ww) / float(pw), float(wh) / float(ph));
    return {screen.x + r.x * k, screen.y + r.y * k, r.w * k, r.h * k};
}

// A point in the window's coordinates on the device screen, in its pixels (the mouse); a point on
// a bar lies off the screen.
inline Vec2 windowToDevice(const Vec2& p, int pw, int ph, int ww, int wh) {
    if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return p;
    RectF screen = screenInWindow(pw, ph, ww, wh);
    float k = std::min(float(ww) / float(pw), float(wh) / float(ph));
    return {(p.x - screen.x) / k, (p.y - screen.y) / k};
}

}  // namespace eng
