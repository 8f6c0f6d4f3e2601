#pragma once
// Internal to the text module: the opened font files, shared by layout and rasterizing.
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace eng::text::detail {

// Shaping runs at 64 pixels per em in 26.6 fixed point, so one em is this many units.
constexpr int kShapeUnitsPerEm = 64 * 64;

struct Face {
    std::string path;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;                       // scaled to kShapeUnitsPerEm; independent of the FreeType size
    int ascender = 0, descender = 0, lineGap = 0;  // shaping units, descender negative
    FT_F26Dot6 charSize = 0;                       // the FreeType size currently set for rendering
    bool hasGlyph(uint32_t codepoint) const;
};

// The face of a font file, opened on first use and kept; nullptr if the file cannot be read
// as a font (logged once per path).
Face* faceFor(const std::string& path);

// One reusable HarfBuzz buffer for all shaping.
hb_buffer_t* shapeBuffer();

// Forgets cached glyph bitmaps (the layout cache is cleared by clearCache).
void clearGlyphCache();

}  // namespace eng::text::detail
