/*
 * Turns premultiplied pixels into straight-alpha ones in place, greying and masking them on the
 * way. Colour is restored before the grey step, and the mask then scales alpha alone.
 */
#include "engine/display/effects.h"
#include <algorithm>

namespace eng {

void applyEffects(std::vector<uint32_t>& px, int w, int h, float desaturate, bool masked, const PixelBuffer* ms) {
    const float k = std::clamp(desaturate, 0.f, 1.f);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            uint32_t& p = px[size_t(yy) * size_t(w) + size_t(xx)];
            float r = float(p & 0xff), g = float((p >> 8) & 0xff), bl = float((p >> 16) & 0xff), a = float(p >> 24);
            // Avoids dividing by zero and drops any leftover colour.
            if (a <= 0) {
                p = 0;
                continue;
            }
            // Blending onto a clear target leaves colours premultiplied.
            r = std::min(255.f, r * 255.f / a);
            // Stored 128 at alpha 128 comes back as 255; the cap catches rounding that would
            // overflow the byte.
            g = std::min(255.f, g * 255.f / a);
            bl = std::min(255.f, bl * 255.f / a);
            if (k > 0) {
                float grey = 0.299f * r + 0.587f * g + 0.114f * bl;
                r += (grey - r) * k;
                g += (grey - g) * k;
                bl += (grey - bl) * k;
            }
            if (masked) {
                float cover = 0;  // outside a missing mask nothing shows
                if (ms) {
                    // Takes the nearest mask pixel at this pixel's centre: with w 4 and a mask 2
                    // wide, xx 1 reads column 0 and xx 2 reads column 1.
                    int mx = std::clamp(int((xx + 0.5f) * float(ms->w) / float(w)), 0, ms->w - 1);
                    int my = std::clamp(int((yy + 0.5f) * float(ms->h) / float(h)), 0, ms->h - 1);
                    // The mask has red in bits 16 to 23, the target in its lowest byte.
                    uint32_t mp = ms->at(mx, my);
                    float lum = (0.299f * float((mp >> 16) & 0xff) + 0.587f * float((mp >> 8) & 0xff) +
                                 0.114f * float(mp & 0xff)) /
                                255.f;
                    cover = lum * float(mp >> 24) / 255.f;
                }
                a *= cover;
            }
            p = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(bl) << 16) | (uint32_t(a) << 24);
        }
    }
}

}  // namespace eng
