#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Affine operator*(const Affine& o) const {  // this ∘ o: apply o first
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Uniform-ish scale factor (for choosing raster resolution).
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotationDeg(float deg) {
        float r = deg * float(M_PI) / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

// The axis-aligned box around r drawn through m.
inline RectF boundsThrough(const Affine& m, const RectF& r) {
    Vec2 p[4] = {m.apply(r.x, r.y), m.apply(r.x + r.w, r.y), m.apply(r.x, r.y + r.h), m.apply(r.x + r.w, r.y + r.h)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y), y1 = std::fmax(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The part of a inside b (empty, not negative, when they do not meet).
inline RectF intersect(const RectF& a, const RectF& b) {
    float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
    float x1 = std::fmin(a.x + a.w, b.x + b.w), y1 = std::fmin(a.y + a.h, b.y + b.h);
    return {x0, y0, std::fmax(0.f, x1 - x0), std::fmax(0.f, y1 - y0)};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace eng
