/*
 * Turns a finished Layout into a coverage bitmap: glyphs are scaled to pixels, rendered by
 * FreeType at quarter-pixel steps, cached and blended into the output. No shaping happens here, so
 * the style has to be the one the layout was built with; only its size is read. The glyph cache
 * and the size set on each Face are shared by all calls without a lock, so calls have to take
 * turns.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/text/font_faces.h"
#include "engine/text/text_layout.h"

#include FT_OUTLINE_H

namespace eng::text {
using detail::Face;

namespace {

constexpr int kMaxBitmapSide = 8192;
constexpr float kMaxPixelSize = 2048;
constexpr int kSubpixelSteps = 4;  // horizontal glyph positions per pixel, so joins line up
constexpr size_t kGlyphCacheCapacity = 8192;

// Holds everything that changes the rendered pixels. Faces compare by address, which works because
// opened faces are kept.
struct GlyphKey {
    const Face* face;
    uint32_t glyph;
    FT_F26Dot6 charSize;
    int subpixel;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = std::hash<const void*>{}(k.face);
        h = h * 1000003u ^ k.glyph;
        h = h * 1000003u ^ size_t(k.charSize);
        return h * 31u + size_t(k.subpixel);
    }
};

struct GlyphBitmap {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash>& glyphCache() {
    static std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash> cache;
    return cache;
}

// Any FreeType failure gives an empty bitmap. cachedGlyph stores that too, so the glyph draws
// nothing and is not tried again until the cache is emptied.
GlyphBitmap renderGlyph(Face& face, uint32_t glyph, FT_F26Dot6 charSize, int subpixel) {
    GlyphBitmap out;
    if (face.charSize != charSize) {
        // At 72 dpi a point is a pixel, so charSize is the em in 1/64 pixels. face.charSize
        // changes only on success, so a failed size is never taken as set.
        if (FT_Set_Char_Size(face.ft, 0, charSize, 72, 72) != 0) return out;
        face.charSize = charSize;
    }
    // Unhinted, so the outlines match the unhinted layout and Arabic joins meet.
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = face.ft->glyph;
    // Subpixel 1 shifts by 1 * 64 / 4 = 16 units, a quarter pixel. This has to come before
    // rendering, which turns the outline into a bitmap.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Translate(&slot->outline, subpixel * 64 / kSubpixelSteps, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) return out;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = int(bm.width);
    out.rows = int(bm.rows);
    out.coverage.resize(size_t(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        // With a negative pitch the top row is last in memory: of 3 rows, y = 0 reads memory row
        // 2.
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + y * bm.pitch
                                                 : bm.buffer + (out.rows - 1 - y) * -bm.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + long(y) * out.width);
    }
    return out;
}

const GlyphBitmap& cachedGlyph(Face& face, uint32_t glyph, FT_F26Dot6 charSize, int subpixel) {
    auto& cache = glyphCache();
    const GlyphKey key{&face, glyph, charSize, subpixel};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Clearing drops every bitmap, so a returned reference holds only until the next call;
    // rasterize finishes with each one first.
    if (cache.size() >= kGlyphCacheCapacity) cache.clear();
    return cache.emplace(key, renderGlyph(face, glyph, charSize, subpixel)).first->second;
}

int bitmapSide(float contentSize, float scale) {
    const double px = std::ceil(double(contentSize) * scale);
    if (!std::isfinite(px)) return 1;
    return int(std::clamp(px, 1.0, double(kMaxBitmapSide)));
}

}  // namespace

namespace detail {
void clearGlyphCache() { glyphCache().clear(); }
}  // namespace detail

Bitmap rasterize(const Layout& layout, const Style& style, float pixelScale) {
    Bitmap out;
    const bool scaleOk = std::isfinite(pixelScale) && pixelScale > 0;
    out.width = scaleOk ? bitmapSide(layout.width, pixelScale) : 1;
    out.height = scaleOk ? bitmapSide(layout.height, pixelScale) : 1;
    out.alpha.assign(size_t(out.width) * out.height, 0);
    const float pixelSize = style.size * pixelScale;
    if (!scaleOk || !std::isfinite(pixelSize) || pixelSize < 0.5f) return out;
    const auto charSize = FT_F26Dot6(std::lround(std::min(pixelSize, kMaxPixelSize) * 64));

    std::vector<Face*> faces;
    for (const std::string& path : layout.faces) faces.push_back(detail::faceFor(path));

    for (const PlacedGlyph& g : layout.glyphs) {
        if (g.face < 0 || size_t(g.face) >= faces.size() || !faces[g.face]) continue;
        const double gx = double(g.x) * pixelScale, gy = double(g.y) * pixelScale;
        if (!std::isfinite(gx) || !std::isfinite(gy) || std::abs(gx) > 1e6 || std::abs(gy) > 1e6) continue;
        long ix = long(std::floor(gx));
        int sub = int(std::lround((gx - ix) * kSubpixelSteps));
        // gx = 10.9 gives ix 10 and 0.9 * 4 = 3.6, rounded to 4: the next whole pixel, so ix 11,
        // sub 0.
        if (sub == kSubpixelSteps) ++ix, sub = 0;
        const long iy = std::lround(gy);
        const GlyphBitmap& bm = cachedGlyph(*faces[g.face], g.glyph, charSize, sub);
        const long x0 = ix + bm.left, y0 = iy - bm.top;
        for (int row = 0; row < bm.rows; ++row) {
            const long y = y0 + row;
            if (y < 0 || y >= out.height) continue;
            // Clips to the output: x0 = -3 starts at glyph column 3. A glyph wholly outside leaves
            // to <= from and draws nothing.
            const long from = std::max(0L, -x0), to = std::min<long>(bm.width, out.width - x0);
            const uint8_t* src = bm.coverage.data() + size_t(row) * bm.width;
            uint8_t* dst = out.alpha.data() + size_t(y) * out.width;
            // Max, not sum: joined Arabic glyphs overlap a little and must not show seams.
            for (long col = from; col < to; ++col) dst[x0 + col] = std::max(dst[x0 + col], src[col]);
        }
    }
    return out;
}

}  // namespace eng::text
