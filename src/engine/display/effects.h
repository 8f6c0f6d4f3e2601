#pragma once
#include <cstdint>
#include <vector>
#include "engine/backend/pixels.h"

namespace eng {

// The CPU pass of masks and the desaturation filter over an object drawn alone onto a clear
// offscreen target (Rgba pixels, premultiplied by the blending): un-premultiplies, greys by
// `desaturate` (0 to 1) and, when `masked`, multiplies alpha by the mask's luminance times its
// alpha, the mask stretched over the whole target (a missing mask hides everything).
void applyEffects(std::vector<uint32_t>& rgba, int w, int h, float desaturate, bool masked, const PixelBuffer* mask);

}  // namespace eng
