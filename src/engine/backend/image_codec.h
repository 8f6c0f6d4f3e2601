#pragma once
#include <string>
#include "engine/backend/pixels.h"

namespace eng {

// Picture files, decoded by the backend the build links. Pixels are Argb.
bool decodeImage(const std::string& file, PixelBuffer& out);
// Writes a PNG; false with the reason in `error`.
bool encodePNG(const PixelBuffer& argb, const std::string& file, std::string& error);
// Bilinear resampling of src onto dst's size.
bool stretchLinear(const PixelBuffer& src, PixelBuffer& dst);

}  // namespace eng
