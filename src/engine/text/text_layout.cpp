/*
 * Turns UTF-8 text and a Style into placed glyphs and lines, and remembers the results. layout()
 * cleans the style and looks in an LRU cache; on a miss buildLayout picks the font, splits the
 * text at newlines, shapes each paragraph whole, wraps it by the measured advances and puts each
 * line in visual order. Shaping counts in units of 1/4096 em, which buildLayout converts to
 * content units. The steps refer to characters by codepoint index within the paragraph. The cache
 * and the counter have no lock, so calls have to take turns.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string_view>
#include <unordered_map>

#include <fribidi.h>

#include "engine/text/font_faces.h"
#include "engine/text/utf8.h"

namespace eng::text {
using detail::Face;
using detail::kShapeUnitsPerEm;

namespace {

constexpr size_t kCacheCapacity = 4096;
uint64_t g_shapeCount = 0;

// --- input -----------------------------------------------------------------------------------

Style sanitize(Style s) {
    // A NaN would make a style unequal to itself, so its cache entry could never be found again. A
    // NaN size becomes 0, a NaN line spacing 1.
    auto finiteOr = [](float v, float def) { return std::isfinite(v) ? v : def; };
    s.size = std::clamp(finiteOr(s.size, 0), 0.0f, 10000.0f);
    s.wrapWidth = std::max(0.0f, finiteOr(s.wrapWidth, 0));
    s.lineSpacing = std::clamp(finiteOr(s.lineSpacing, 1), 0.0f, 100.0f);
    return s;
}

// Lines break only at these two. A no-break space counts as part of a word, and tabs have already
// become 0x20 in splitParagraphs.
bool isBreakSpace(uint32_t cp) { return cp == 0x20 || cp == 0x3000; }

// offsets has one entry more than cps, so offsets[i] to offsets[j] is the byte range of codepoints
// [i, j) even when j is the end. text is a view into the caller's string, which must outlive it.
struct Paragraph {
    size_t byteStart = 0;  // in the whole text
    std::string_view text;
    std::vector<uint32_t> cps;
    std::vector<uint32_t> offsets;  // byte offset of each codepoint in text, plus the end
};

// Yields at least one paragraph: an empty string gives one empty paragraph, and a trailing newline
// adds another, so blank lines keep their height.
std::vector<Paragraph> splitParagraphs(const std::string& utf8) {
    std::vector<Paragraph> paras;
    std::string_view all(utf8);
    size_t start = 0;
    while (true) {
        size_t nl = all.find('\n', start);
        size_t end = nl == std::string_view::npos ? all.size() : nl;
        Paragraph p;
        p.byteStart = start;
        p.text = all.substr(start, end - start);
        if (!p.text.empty() && p.text.back() == '\r') p.text.remove_suffix(1);
        for (size_t i = 0; i < p.text.size();) {
            p.offsets.push_back(uint32_t(i));
            uint32_t cp = decodeUtf8(p.text, i);
            // Only the shaped codepoint changes; the line's text is cut from the original bytes
            // and keeps its tab.
            p.cps.push_back(cp == '\t' ? 0x20 : cp);
        }
        p.offsets.push_back(uint32_t(p.text.size()));
        paras.push_back(std::move(p));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return paras;
}

// --- shaping ---------------------------------------------------------------------------------

// The faces one layout uses: [0] the chosen font, then the glyph fallback when needed.
struct FaceSet {
    std::vector<Face*> faces;
    Face* glyphFallback = nullptr;

    // Adds a face on first use, so the fallback is listed only if some run needs it. Index 0 stays
    // the primary face, put there by buildLayout.
    int indexOf(Face* f) {
        auto it = std::find(faces.begin(), faces.end(), f);
        if (it != faces.end()) return int(it - faces.begin());
        faces.push_back(f);
        return int(faces.size() - 1);
    }
};

struct ShapedGlyph {
    uint32_t glyph;
    int face;
    uint32_t cluster;  // codepoint index in the paragraph
    int32_t advance, xOffset, yOffset;
    bool rtl;
};

struct ShapedRun {
    size_t start, end;
    int level;
    std::vector<ShapedGlyph> glyphs;  // visual order
};

struct ShapedParagraph {
    std::vector<ShapedRun> runs;   // logical order
    std::vector<int64_t> advance;  // per codepoint, shaping units
};

std::vector<int> bidiLevels(const std::vector<uint32_t>& cps) {
    const auto n = FriBidiStrIndex(cps.size());
    std::vector<int> levels(cps.size(), 0);
    if (n == 0) return levels;
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> fl(n);
    fribidi_get_bidi_types(cps.data(), n, types.data());
    fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_ON;  // from the first strong character
    // The call returns the highest level plus one, so 0 means failure; the levels then stay 0 and
    // the paragraph runs left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, fl.data()))
        for (FriBidiStrIndex i = 0; i < n; ++i) levels[i] = fl[i];
    return levels;
}

// Per codepoint: the font that has its glyph. Marks and joiners stay with their base, and
// spaces with the word before, so runs only split where the font really changes.
std::vector<Face*> pickFaces(const std::vector<uint32_t>& cps, Face* primary, Face* fallback) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<Face*> out(cps.size(), primary);
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        const auto cat = hb_unicode_general_category(uf, cp);
        const bool attaches = cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
        // A mark follows its base even into a face that lacks it, since a split would keep the two
        // from being shaped together. A letter that neither font has stays with the primary one.
        if (i > 0 && (attaches || (cat == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR && out[i - 1]->hasGlyph(cp))))
            out[i] = out[i - 1];
        else if (!primary->hasGlyph(cp) && fallback && fallback->hasGlyph(cp)) out[i] = fallback;
    }
    return out;
}

// Per codepoint: its script, with common characters (digits, spaces, punctuation) taking the
// script around them.
std::vector<hb_script_t> resolveScripts(const std::vector<uint32_t>& cps) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> out(cps.size(), HB_SCRIPT_COMMON);
    auto isWeak = [](hb_script_t s) {
        return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    };
    // Going forward, a weak character takes the last real script before it; the backward pass
    // fills those ahead of the first real one. In "12 ab" the digits and the space become Latin
    // that way. With no real script at all, everything ends up common.
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < cps.size(); ++i) {
        hb_script_t s = hb_unicode_script(uf, cps[i]);
        if (!isWeak(s)) last = s;
        out[i] = isWeak(s) ? last : s;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (size_t i = cps.size(); i-- > 0;) {
        if (out[i] == HB_SCRIPT_INVALID) out[i] = next;
        else next = out[i];
    }
    return out;
}

// Fills run.glyphs and adds each advance to out.advance, which wrapLines measures with. Nothing
// here empties the shared buffer, so shapeBuffer() has to hand it over empty. The results are
// copied out because the next run reuses it.
void shapeRun(const std::vector<uint32_t>& cps, ShapedRun& run, hb_script_t script, Face* face, int faceIndex,
              ShapedParagraph& out) {
    hb_buffer_t* buf = detail::shapeBuffer();
    // The whole paragraph goes in as context, so joining across a run edge stays right.
    hb_buffer_add_utf32(buf, cps.data(), int(cps.size()), unsigned(run.start), int(run.end - run.start));
    hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, script);
    if (script == HB_SCRIPT_ARABIC) hb_buffer_set_language(buf, hb_language_from_string("ar", -1));
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (run.end == cps.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buf, hb_buffer_flags_t(flags));
    hb_shape(face->hb, buf, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    run.glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g) {
        // HarfBuzz numbers clusters from the start of the paragraph, not of the run, so they index
        // cps directly. Characters merged into one cluster, as in a ligature, leave the whole
        // advance on one index and 0 on the others. The clamp needs a non-empty paragraph, which
        // shapeParagraph ensures.
        const uint32_t cluster = std::min<uint32_t>(info[g].cluster, uint32_t(cps.size() - 1));
        run.glyphs.push_back({info[g].codepoint, faceIndex, cluster, pos[g].x_advance, pos[g].x_offset, pos[g].y_offset,
                              (run.level & 1) != 0});
        out.advance[cluster] += pos[g].x_advance;
    }
}

ShapedParagraph shapeParagraph(const Paragraph& p, FaceSet& faceSet) {
    ShapedParagraph out;
    const size_t n = p.cps.size();
    out.advance.assign(n, 0);
    if (n == 0) return out;
    const std::vector<int> levels = bidiLevels(p.cps);
    Face* primary = faceSet.faces.empty() ? nullptr : faceSet.faces[0];
    if (!primary) {
        // No font at all: a plain estimate so the text still takes room.
        hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
        for (size_t i = 0; i < n; ++i) {
            const auto cat = hb_unicode_general_category(uf, p.cps[i]);
            const bool zero = cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
            // A space takes 4096 * 3 / 10 = 1228 units and other characters 4096 * 55 / 100 =
            // 2252, so "a b" measures 5732, about 1.4 em.
            out.advance[i] = zero                     ? 0
                             : isBreakSpace(p.cps[i]) ? kShapeUnitsPerEm * 3 / 10
                                                      : kShapeUnitsPerEm * 55 / 100;
        }
        out.runs.push_back({0, n, levels[0], {}});
        return out;
    }
    const std::vector<Face*> faces = pickFaces(p.cps, primary, faceSet.glyphFallback);
    const std::vector<hb_script_t> scripts = resolveScripts(p.cps);
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        // HarfBuzz takes one direction, script and font per call, so a run ends where any of them
        // changes.
        while (end < n && levels[end] == levels[start] && scripts[end] == scripts[start] && faces[end] == faces[start])
            ++end;
        ShapedRun run{start, end, levels[start], {}};
        shapeRun(p.cps, run, scripts[start], faces[start], faceSet.indexOf(faces[start]), out);
        out.runs.push_back(std::move(run));
        start = end;
    }
    return out;
}

// --- lines -----------------------------------------------------------------------------------

struct LineRange {
    size_t start, end;  // codepoints [start, end) of the paragraph
};

// Greedy word wrap: breaks at spaces, and the spaces at a break belong to no line.
std::vector<LineRange> wrapLines(const Paragraph& p, const std::vector<int64_t>& advance, double wrapUnits) {
    const size_t n = p.cps.size();
    // Empty and all-space paragraphs give one line on either path, so every paragraph takes up
    // height.
    if (wrapUnits <= 0) return {{0, n}};
    std::vector<LineRange> lines;
    size_t lineStart = 0;
    int64_t lineWidth = 0;
    bool lineHasWord = false;
    for (size_t i = 0; i < n;) {
        const size_t spaceStart = i;
        int64_t spaceWidth = 0, wordWidth = 0;
        while (i < n && isBreakSpace(p.cps[i])) spaceWidth += advance[i++];
        const size_t wordStart = i;
        while (i < n && !isBreakSpace(p.cps[i])) wordWidth += advance[i++];
        if (wordStart == i) break;  // spaces at the paragraph end stay on its last line
        // With wrapUnits 10000, words of 4000 and spaces of 1000, two words make 9000 and a third
        // would make 14000, so it starts a new line. A word wider than the limit is not split: it
        // gets its own line and sticks out. The half unit absorbs rounding from dividing wrapWidth
        // by k.
        if (lineHasWord && double(lineWidth + spaceWidth + wordWidth) > wrapUnits + 0.5) {
            lines.push_back({lineStart, spaceStart});
            lineStart = wordStart;
            lineWidth = wordWidth;
        } else {
            lineWidth += spaceWidth + wordWidth;
        }
        lineHasWord = true;
    }
    lines.push_back({lineStart, n});
    return lines;
}

// The glyphs of the line in visual order: the runs' pieces reordered by their bidi levels
// (highest level first, reversing each stretch at that level or above).
std::vector<const ShapedGlyph*> visualGlyphs(const ShapedParagraph& sp, LineRange line) {
    struct Piece {
        int level;
        std::vector<const ShapedGlyph*> glyphs;
    };
    std::vector<Piece> pieces;
    for (const ShapedRun& run : sp.runs) {
        if (run.end <= line.start || run.start >= line.end) continue;
        Piece piece{run.level, {}};
        // A run's glyphs are already in visual order and picking by cluster keeps it. Spaces at a
        // break drop out here, being in no line's range.
        for (const ShapedGlyph& g : run.glyphs)
            if (g.cluster >= line.start && g.cluster < line.end) piece.glyphs.push_back(&g);
        pieces.push_back(std::move(piece));
    }
    int maxLevel = 0, minOdd = 1000;
    for (const Piece& pc : pieces) {
        maxLevel = std::max(maxLevel, pc.level);
        if (pc.level & 1) minOdd = std::min(minOdd, pc.level);
    }
    for (int level = maxLevel; level >= minOdd; --level) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) ++j;
            // Whole pieces change places, not the glyphs inside them. With levels 0, 1, 2 (Latin,
            // Arabic, a number), level 2 reverses the number alone and level 1 the last two
            // pieces, giving Latin, number, Arabic.
            std::reverse(pieces.begin() + long(i), pieces.begin() + long(j));
            i = j;
        }
    }
    std::vector<const ShapedGlyph*> out;
    for (const Piece& pc : pieces) out.insert(out.end(), pc.glyphs.begin(), pc.glyphs.end());
    return out;
}

float alignedX(Align align, float boxWidth, float lineWidth) {
    switch (align) {
        case Align::Left: return 0;
        case Align::Right: return boxWidth - lineWidth;
        default: return (boxWidth - lineWidth) / 2;
    }
}

// Works in two passes, because alignment needs the box width, and without wrapping that is known
// only once every line is measured. The first pass shapes and wraps, the second places the glyphs.
std::shared_ptr<Layout> buildLayout(const std::string& utf8, const Style& style) {
    auto out = std::make_shared<Layout>();
    FontRegistry& registry = FontRegistry::instance();
    FontChoice choice = registry.resolve(style.font);
    out->usedFallback = choice.fallback;
    Face* primary = detail::faceFor(choice.file);
    if (!primary) {
        // The registry only checks that the file exists, so one that is no readable font shows up
        // here and the default is tried instead. If that fails too, the layout carries on with
        // estimated widths and no glyphs.
        const std::string def = registry.fileFor("");
        if (def != choice.file) {
            primary = detail::faceFor(def);
            out->usedFallback = true;
        }
    }
    FaceSet faceSet;
    if (primary) {
        faceSet.faces.push_back(primary);
        Face* fb = detail::faceFor(registry.glyphFallbackFile());
        if (fb != primary) faceSet.glyphFallback = fb;
    }

    const double k = double(style.size) / kShapeUnitsPerEm;  // shaping units to content units
    int ascender = kShapeUnitsPerEm * 9 / 10, descender = -kShapeUnitsPerEm * 3 / 10, gap = 0;
    if (primary) ascender = primary->ascender, descender = primary->descender, gap = primary->lineGap;
    const float natural = float((ascender - descender + gap) * k);
    const float lineHeight = natural * style.lineSpacing;
    // Size 32 gives k = 32 / 4096 = 1/128, so a wrapWidth of 160 is 20480 units, or 5 em. Size 0
    // makes k 0 and turns wrapping off, which avoids a division by zero.
    const double wrapUnits = style.wrapWidth > 0 && k > 0 ? style.wrapWidth / k : 0;

    struct PendingLine {
        Line line;
        // These point into shaped, which must stay alive and unchanged until the glyphs are
        // placed.
        std::vector<const ShapedGlyph*> glyphs;
    };
    std::vector<ShapedParagraph> shaped;
    std::vector<std::vector<PendingLine>> pending;
    const std::vector<Paragraph> paras = splitParagraphs(utf8);
    shaped.reserve(paras.size());
    float widest = 0;
    for (const Paragraph& p : paras) {
        shaped.push_back(shapeParagraph(p, faceSet));
        const ShapedParagraph& sp = shaped.back();
        auto& lines = pending.emplace_back();
        for (LineRange r : wrapLines(p, sp.advance, wrapUnits)) {
            int64_t units = 0;
            for (size_t i = r.start; i < r.end; ++i) units += sp.advance[i];
            PendingLine pl;
            pl.line.width = float(units * k);
            pl.line.text = std::string(p.text.substr(p.offsets[r.start], p.offsets[r.end] - p.offsets[r.start]));
            pl.glyphs = visualGlyphs(sp, r);
            widest = std::max(widest, pl.line.width);
            lines.push_back(std::move(pl));
        }
    }

    out->width = style.wrapWidth > 0 ? style.wrapWidth : widest;
    size_t lineIndex = 0;
    for (size_t pi = 0; pi < paras.size(); ++pi) {
        for (PendingLine& pl : pending[pi]) {
            Line line = std::move(pl.line);
            line.x = alignedX(style.align, out->width, line.width);
            // Extra line spacing goes half above and half below: a natural height of 30 at spacing
            // 1.5 makes 45 and moves the baseline down 7.5. The font's own gap is halved the same
            // way.
            line.baseline = float(lineIndex * lineHeight + (lineHeight - natural) / 2 + (gap / 2.0 + ascender) * k);
            line.firstGlyph = out->glyphs.size();
            int64_t pen = 0;
            for (const ShapedGlyph* g : pl.glyphs) {
                PlacedGlyph placed;
                placed.glyph = g->glyph;
                placed.face = g->face;
                placed.x = float(line.x + (pen + g->xOffset) * k);
                // HarfBuzz offsets point up while layout y points down. Offsets move only this
                // glyph; the pen follows the advances alone.
                placed.y = float(line.baseline - g->yOffset * k);
                placed.cluster = uint32_t(paras[pi].byteStart + paras[pi].offsets[g->cluster]);
                placed.advance = float(g->advance * k);
                placed.rtl = g->rtl;
                out->glyphs.push_back(placed);
                pen += g->advance;
            }
            line.glyphCount = out->glyphs.size() - line.firstGlyph;
            out->lines.push_back(std::move(line));
            ++lineIndex;
        }
    }
    out->height = float(lineIndex * lineHeight);
    for (Face* f : faceSet.faces) out->faces.push_back(f->path);
    return out;
}

// --- cache -----------------------------------------------------------------------------------

struct Entry {
    std::string text;
    Style style;
    std::shared_ptr<const Layout> layout;
};

// The index points into the LRU list's own strings, so each text is stored once.
struct KeyRef {
    std::string_view text;
    const Style* style;
    bool operator==(const KeyRef& o) const { return text == o.text && *style == *o.style; }
};

struct KeyHash {
    size_t operator()(const KeyRef& k) const {
        size_t h = std::hash<std::string_view>{}(k.text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>{}(k.style->font));
        mix(std::hash<float>{}(k.style->size));
        mix(std::hash<float>{}(k.style->wrapWidth));
        mix(std::hash<float>{}(k.style->lineSpacing));
        mix(size_t(k.style->align));
        return h;
    }
};

struct LayoutCache {
    std::list<Entry> lru;  // most recent first
    std::unordered_map<KeyRef, std::list<Entry>::iterator, KeyHash> index;
};

LayoutCache& cache() {
    static LayoutCache c;
    return c;
}

}  // namespace

std::shared_ptr<const Layout> layout(const std::string& utf8, const Style& requested) {
    const Style style = sanitize(requested);
    LayoutCache& c = cache();
    if (auto it = c.index.find(KeyRef{utf8, &style}); it != c.index.end()) {
        // Splicing relinks the node without moving it, so the index's iterator and views stay
        // valid.
        c.lru.splice(c.lru.begin(), c.lru, it->second);
        return it->second->layout;
    }
    std::shared_ptr<const Layout> made = buildLayout(utf8, style);
    ++g_shapeCount;
    c.lru.push_front(Entry{utf8, style, made});
    // The key has to view the stored copy, because the caller's string and the local style may be
    // gone after the return.
    c.index.emplace(KeyRef{c.lru.front().text, &c.lru.front().style}, c.lru.begin());
    if (c.lru.size() > kCacheCapacity) {
        const Entry& old = c.lru.back();
        // Erasing by key reads the entry's text and style, so it comes before the node is removed.
        // Callers still holding the evicted layout keep it alive through their shared_ptr.
        c.index.erase(KeyRef{old.text, &old.style});
        c.lru.pop_back();
    }
    return made;
}

// clearCache does not reset this, and a text shaped again after eviction counts again.
uint64_t shapeCount() { return g_shapeCount; }

void clearCache() {
    // The index goes first because its keys view strings in the list. Layouts already handed out
    // stay usable.
    cache().index.clear();
    cache().lru.clear();
    detail::clearGlyphCache();
}

}  // namespace eng::text
