#pragma once
#include "engine/backend/pixels.h"

namespace eng {

// The picture resampled to exactly w x h pixels: halved with a box filter while it is at least
// twice as large, then stretched bilinearly. False when it cannot be made.
bool resample(const PixelBuffer& src, int w, int h, PixelBuffer& out);

}  // namespace eng
