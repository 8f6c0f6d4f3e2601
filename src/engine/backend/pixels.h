#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A picture in memory: rows of 32-bit pixels without padding.
struct PixelBuffer {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    PixelBuffer() = default;
    PixelBuffer(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height)) {}
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// How a 32-bit pixel holds its channels. Argb: pictures and the screen (alpha in the top byte,
// blue in the low one). Rgba: the byte order R, G, B, A in memory (offscreen effect passes).
enum class PixelOrder { Argb, Rgba };

}  // namespace eng
