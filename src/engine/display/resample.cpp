#include "engine/display/resample.h"
#include <algorithm>
#include "engine/backend/image_codec.h"

namespace eng {

// Halves a picture with a 2x2 box filter.
static PixelBuffer halve(const PixelBuffer& src) {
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
            if (a > 0) out = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            dp[y * dp4 + x] = out;
        }
    return d;
}

bool resample(const PixelBuffer& src, int w, int h, PixelBuffer& out) {
    if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return false;
    const PixelBuffer* cur = &src;
    PixelBuffer half;
    while (cur->w >= 2 * w && cur->h >= 2 * h) {
        half = halve(*cur);
        cur = &half;
    }
    out = PixelBuffer(w, h);
    return stretchLinear(*cur, out);
}

}  // namespace eng
