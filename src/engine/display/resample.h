#pragma once
#include "engine/backend/pixels.h"

namespace eng {

// The picture resampled to exactly w x h pixels: halved with a box filter while it is at least
// twice as large, then stretched bilinearly. False when it cannot be made.
bool resample(const PixelBuffer& src, int w, int h, PixelBuffer& out);

// The picture turned by the linear map (a b c d as in Affine: x' = a x + c y, y' = b x + d y,
// picture pixels to output pixels) with its top left corner at (fx, fy) past a pixel corner,
// sampled bilinearly onto the smallest whole-pixel canvas holding it. The canvas starts
// `origin` pixels before that pixel corner. With `keep` (x0 y0 x1 y1, whole pixels from that
// corner) the canvas is cut to that rectangle: the pixels kept are the same. False when it
// cannot be made or nothing is left.
bool rotate(const PixelBuffer& src, float a, float b, float c, float d, float fx, float fy, PixelBuffer& out,
            int& originX, int& originY, const int* keep = nullptr);

}  // namespace eng
