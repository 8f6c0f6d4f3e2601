/*
 * Shrinks, stretches and turns 32-bit pictures on the CPU, alpha in the top byte. Resizing halves
 * the source step by step and leaves the rest to stretchLinear; turning walks the output pixels
 * and maps each back into the source. The result buffer replaces out while the source is still
 * needed, so out must not be the source itself.
 */
#include "engine/display/resample.h"
#include <algorithm>
#include <cmath>
#include "engine/backend/image_codec.h"

namespace eng {

// Halves a picture with a 2x2 box filter.
static PixelBuffer halve(const PixelBuffer& src) {
    // An odd last column or row is left out: a width of 5 gives 2, read from columns 0 to 3. The
    // clamps below matter only for a side of one pixel, which is then read twice.
    int w = std::max(1, src.w / 2), h = std::max(1, src.h / 2);
    PixelBuffer d(w, h);
    const uint32_t* sp = src.px.data();
    uint32_t* dp = d.px.data();
    int sp4 = src.w, dp4 = d.w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int x0 = std::min(2 * x, src.w - 1), x1 = std::min(2 * x + 1, src.w - 1);
            int y0 = std::min(2 * y, src.h - 1), y1 = std::min(2 * y + 1, src.h - 1);
            uint32_t q[4] = {sp[y0 * sp4 + x0], sp[y0 * sp4 + x1], sp[y1 * sp4 + x0], sp[y1 * sp4 + x1]};
            // Average with alpha weighting so transparent pixels do not darken the edges.
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (uint32_t p : q) {
                uint32_t pa = p >> 24;
                a += pa;
                r += ((p >> 16) & 0xff) * pa;
                g += ((p >> 8) & 0xff) * pa;
                b += (p & 0xff) * pa;
            }
            uint32_t out = 0;
            // Alpha is the mean of four, but colour is divided by the alpha sum: one opaque pixel
            // among three clear ones gives alpha 63 and keeps its full colour.
            if (a > 0) out = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            dp[y * dp4 + x] = out;
        }
    return d;
}

bool resample(const PixelBuffer& src, int w, int h, PixelBuffer& out) {
    if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return false;
    const PixelBuffer* cur = &src;
    PixelBuffer half;
    // Both sides must be at least twice the goal, so halving never goes below it. From 1000 to 300
    // wide: 1000 becomes 500, and 500 < 600 leaves the rest to the stretch.
    while (cur->w >= 2 * w && cur->h >= 2 * h) {
        // From the second round cur points at half itself; halve returns a separate buffer, so its
        // source is intact until the assignment.
        half = halve(*cur);
        cur = &half;
    }
    out = PixelBuffer(w, h);
    return stretchLinear(*cur, out);
}

bool rotate(const PixelBuffer& src, float a, float b, float c, float d, float fx, float fy, PixelBuffer& out,
            int& originX, int& originY, const int* keep) {
    float det = a * d - b * c;
    if (src.w <= 0 || src.h <= 0 || std::fabs(det) < 1e-6f) return false;
    float sw = float(src.w), sh = float(src.h);
    float xs[4] = {0, a * sw, a * sw + c * sh, c * sh}, ys[4] = {0, b * sw, b * sw + d * sh, d * sh};
    // A corner a hair past a pixel edge (float sines) does not grow the canvas by a pixel.
    const float e = 1e-3f;
    // With e, a right edge at 100.0004 still ends at 100, where a plain ceil would give 101.
    float x0 = std::floor(*std::min_element(xs, xs + 4) + fx + e),
          x1 = std::ceil(*std::max_element(xs, xs + 4) + fx - e);
    float y0 = std::floor(*std::min_element(ys, ys + 4) + fy + e),
          y1 = std::ceil(*std::max_element(ys, ys + 4) + fy - e);
    if (keep) {
        x0 = std::max(x0, float(keep[0])), y0 = std::max(y0, float(keep[1]));
        x1 = std::min(x1, float(keep[2])), y1 = std::min(y1, float(keep[3]));
    }
    int w = int(x1 - x0), h = int(y1 - y0);
    // Checked after the cut, so a turned picture wider than 4096 can still be made when keep
    // leaves a small enough part.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    originX = -int(x0);
    originY = -int(y0);
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    out = PixelBuffer(w, h);
    const uint32_t* sp = src.px.data();
    auto at = [&](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= src.w || y >= src.h) ? 0u : sp[size_t(y) * size_t(src.w) + size_t(x)];
    };
    for (int y = 0; y < h; ++y) {
        float py = float(y) + 0.5f + y0 - fy;
        for (int x = 0; x < w; ++x) {
            float px = float(x) + 0.5f + x0 - fx;
            // Back into the picture, at pixel centres.
            float u = ia * px + ic * py - 0.5f, v = ib * px + id * py - 0.5f;
            // Between -1 and 0, and in the last pixel before sw or sh, some of the four neighbours
            // lie outside and count as clear, which gives the turned picture soft edges.
            if (u <= -1 || v <= -1 || u >= sw || v >= sh) continue;
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            float fu = u - float(iu), fv = v - float(iv);
            uint32_t q[4] = {at(iu, iv), at(iu + 1, iv), at(iu, iv + 1), at(iu + 1, iv + 1)};
            float wt[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            // Weighted by alpha so the transparent outside does not darken the edges.
            float sa = 0, sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < 4; ++k) {
                float pa = float(q[k] >> 24) * wt[k];
                sa += pa;
                sr += float((q[k] >> 16) & 0xff) * pa;
                sg += float((q[k] >> 8) & 0xff) * pa;
                sb += float(q[k] & 0xff) * pa;
            }
            if (sa <= 0) continue;
            auto ch = [&](float v) { return uint32_t(std::clamp(v / sa + 0.5f, 0.f, 255.f)); };
            // An opaque pixel and the outside at half weight each give sa = 127.5, so alpha 128
            // with the colour unchanged.
            uint32_t al = uint32_t(std::clamp(sa + 0.5f, 0.f, 255.f));
            out.px[size_t(y) * size_t(w) + size_t(x)] = (al << 24) | (ch(sr) << 16) | (ch(sg) << 8) | ch(sb);
        }
    }
    return true;
}

}  // namespace eng
