#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Arabic-capable text layout: FreeType for glyphs, HarfBuzz for shaping (joined letter forms),
// FriBidi for the visual order of mixed Arabic, digits and Latin. All sizes are content units.
namespace eng::text {

enum class Align { Left, Center, Right };

struct Style {
    std::string font;     // a registered font name, e.g. "CoconNextArabic-Light"
    float size = 24;      // font size (em height) in content units
    float wrapWidth = 0;  // 0: one line per paragraph, no wrapping
    Align align = Align::Center;
    float lineSpacing = 1.0f;  // multiplier of the font's natural line height
    bool operator==(const Style&) const = default;
};

struct PlacedGlyph {
    uint32_t glyph = 0;    // glyph index in its face
    int face = 0;          // index into Layout::faces
    float x = 0, y = 0;    // pen position; origin is the layout box's top-left, y is the baseline
    uint32_t cluster = 0;  // byte offset of the glyph's source character in the text
    float advance = 0;     // pen advance of the glyph
    bool rtl = false;      // shaped right to left (an odd bidi level)
};

struct Line {
    std::string text;    // the logical text of the line
    float width = 0;     // advance width of the line
    float baseline = 0;  // y of the baseline from the box top
    float x = 0;         // left end of the line in the box, after alignment
    size_t firstGlyph = 0, glyphCount = 0;
};

struct Layout {
    float width = 0;                  // wrapWidth when wrapping, else the widest line
    float height = 0;                 // lines × line height
    std::vector<PlacedGlyph> glyphs;  // in visual order, left to right on each line
    std::vector<Line> lines;
    std::vector<std::string> faces;  // font files used, by PlacedGlyph::face
    bool usedFallback = false;       // the requested font was missing
};

struct FontChoice {
    std::string file;       // full path of the font file to use
    bool fallback = false;  // the name was unknown or its file missing
};

// Maps the game's font names to font files. Unknown names fall back to the default font,
// with one log line per name.
class FontRegistry {
public:
    static FontRegistry& instance();
    void setResourceDir(const std::string& resDir);  // where "fonts/..." files are found
    std::string resourceDir() const;                 // the one set, else eng::dirs().res, else the source res/
    void registerFont(const std::string& name, const std::string& fileUnderRes);
    bool has(const std::string& name) const;
    std::string fileFor(const std::string& name) const;  // resolved path, fallback if unknown
    FontChoice resolve(const std::string& name) const;   // the same, saying if it fell back
    // Where characters missing from the chosen font are looked up (Latin and symbols).
    std::string glyphFallbackFile() const;
private:
    FontRegistry();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shapes, orders and wraps the text. Cached: the same text and style give the same layout
// object without shaping again.
std::shared_ptr<const Layout> layout(const std::string& utf8, const Style& style);

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // coverage, row-major, width × height
};
// Draws the layout's glyphs at pixelScale pixels per content unit.
Bitmap rasterize(const Layout& layout, const Style& style, float pixelScale);

// How many layouts were really shaped since start (cache misses).
uint64_t shapeCount();
void clearCache();

}  // namespace eng::text
