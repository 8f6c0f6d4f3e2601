/*
 * Turns the placed glyphs of a layout's first line into caret positions, hit tests and selection
 * spans. Each query first regroups the glyphs into clusters ordered by byte and then reads the
 * edges it needs, so nothing is kept between calls. The caller must pass the byte length of the
 * text that the layout was made from. The paragraph direction test stands apart: it decodes the
 * text itself and asks FriBidi about each character.
 */
#include "engine/text/caret.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fribidi.h>

namespace eng::text {

namespace {

struct Cluster {
    size_t start = 0, end = 0;  // bytes
    float x0 = 0, x1 = 0;       // drawn extent
    bool rtl = false;
};

// The clusters of the first line in logical order, each with the extent of its glyphs.
std::vector<Cluster> clusters(const Layout& l, size_t textBytes) {
    // Keyed by byte offset, so iteration gives logical order whatever order the glyphs are placed
    // in: glyphs with clusters 4, 2, 0 come out as 0, 2, 4.
    std::map<size_t, Cluster> by;
    if (!l.lines.empty()) {
        const Line& line = l.lines[0];
        for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount && i < l.glyphs.size(); ++i) {
            const PlacedGlyph& g = l.glyphs[i];
            // A glyph that maps past the text has no byte to stand for; kept, it would give a
            // cluster that starts after its own end.
            if (g.cluster >= textBytes) continue;
            auto [it, fresh] = by.try_emplace(g.cluster);
            Cluster& c = it->second;
            // Marks have no advance and are drawn over their base: they do not widen it.
            float a = g.x, b = g.x + std::max(0.f, g.advance);
            if (fresh) {
                c.start = g.cluster;
                c.x0 = a;
                c.x1 = b;
                c.rtl = g.rtl;
            } else if (g.advance > 0) {
                // An extent still empty is replaced, not widened. If a mark at 30 comes first and
                // its base spans 10 to 22, the result is 10 to 22, not 10 to 30.
                if (c.x1 <= c.x0) c.x0 = a, c.x1 = b;
                else c.x0 = std::min(c.x0, a), c.x1 = std::max(c.x1, b);
            }
        }
    }
    std::vector<Cluster> out;
    for (auto& [k, c] : by) out.push_back(c);
    // Each cluster runs up to the next one's start, so bytes without a glyph of their own fall to
    // the cluster before them. Starts 0, 1, 3 in 5 bytes give [0,1), [1,3), [3,5).
    for (size_t i = 0; i < out.size(); ++i) out[i].end = i + 1 < out.size() ? out[i + 1].start : textBytes;
    return out;
}

float lineStart(const Layout& l) { return l.lines.empty() ? 0 : l.lines[0].x; }

// Leading is where reading enters the cluster: for an extent of 10 to 22 it is 10 left to right
// and 22 right to left.
float leading(const Cluster& c) { return c.rtl ? c.x1 : c.x0; }
float trailing(const Cluster& c) { return c.rtl ? c.x0 : c.x1; }

float stopX(const std::vector<Cluster>& cs, const Layout& l, size_t byte) {
    if (cs.empty()) return lineStart(l);
    for (const Cluster& c : cs)
        if (byte >= c.start && byte < c.end) return leading(c);  // inside a cluster: its start
    // Bytes ahead of the first cluster share its leading edge; what remains is the text's end, at
    // the last cluster's trailing edge.
    if (byte < cs.front().start) return leading(cs.front());
    return trailing(cs.back());
}

}  // namespace

// Two left-to-right letters of width 10 from x = 0 give (0, 0), (1, 10), (2, 20). Stops ascend by
// byte, which nextStop() and prevStop() rely on, but x need not ascend in right-to-left or mixed
// text.
std::vector<CaretStop> caretStops(const Layout& l, size_t textBytes) {
    std::vector<Cluster> cs = clusters(l, textBytes);
    std::vector<CaretStop> out;
    for (const Cluster& c : cs) out.push_back({c.start, leading(c)});
    out.push_back({textBytes, cs.empty() ? lineStart(l) : trailing(cs.back())});
    // If the first cluster starts later than byte 0, the beginning of the text still gets a stop.
    if (!cs.empty() && cs.front().start > 0) out.insert(out.begin(), CaretStop{0, leading(cs.front())});
    return out;
}

float caretX(const Layout& l, size_t textBytes, size_t byte) {
    return stopX(clusters(l, textBytes), l, std::min(byte, textBytes));
}

// For an extent of 10 to 20 the middle is 15: x = 12 gives the start of a left-to-right letter and
// the end of a right-to-left one, and x = 15 the reverse. Clusters without width cannot be hit and
// are skipped.
size_t caretAt(const Layout& l, size_t textBytes, float x) {
    std::vector<Cluster> cs = clusters(l, textBytes);
    for (const Cluster& c : cs) {
        if (c.x1 <= c.x0 || x < c.x0 || x >= c.x1) continue;
        bool rightHalf = x >= (c.x0 + c.x1) / 2;
        // The half on the letter's leading side puts the caret before it.
        return rightHalf == c.rtl ? c.start : c.end;
    }
    // Reached when x lies on no cluster, such as beyond either end of the line. On equal distance
    // the stop with the lower byte wins, as the comparison is strict.
    size_t best = textBytes;
    float bestD = std::numeric_limits<float>::max();
    for (const CaretStop& s : caretStops(l, textBytes)) {
        float d = std::fabs(s.x - x);
        if (d < bestD) bestD = d, best = s.byte;
    }
    return best;
}

// From inside a cluster this goes to the cluster's end, while prevStop() goes to its start.
size_t nextStop(const Layout& l, size_t textBytes, size_t byte) {
    for (const CaretStop& s : caretStops(l, textBytes))
        if (s.byte > byte) return s.byte;
    return textBytes;
}

size_t prevStop(const Layout& l, size_t textBytes, size_t byte) {
    size_t best = 0;
    for (const CaretStop& s : caretStops(l, textBytes))
        if (s.byte < byte) best = s.byte;
    return best;
}

// A cluster touched in part counts whole, since its glyphs cannot be divided.
std::vector<Span> rangeSpans(const Layout& l, size_t textBytes, size_t from, size_t to) {
    std::vector<Span> spans;
    for (const Cluster& c : clusters(l, textBytes))
        if (c.start < to && c.end > from && c.x1 > c.x0) spans.push_back({c.x0, c.x1});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        // The tolerance joins neighbours parted by float rounding: 0 to 10 and 10.005 to 20 become
        // 0 to 20. The max keeps the wider end when one span lies within another.
        if (!merged.empty() && s.x0 <= merged.back().x1 + 0.01f) merged.back().x1 = std::max(merged.back().x1, s.x1);
        else merged.push_back(s);
    }
    return merged;
}

bool readsRightToLeft(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, and the mask below strips its length bits: D8 A7 has
        // length 2, D8 & 1F = 18, then (18 << 6) | 27 = 627, an Arabic letter. A stray byte counts
        // as one character, so the loop always advances.
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        uint32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        FriBidiCharType t = fribidi_get_bidi_type(cp);
        // Digits, spaces and punctuation are passed over, so "123" before a Hebrew word still
        // reads right to left. Text without a strong letter falls through to false.
        if (FRIBIDI_IS_STRONG(t) && FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
    }
    return false;
}

}  // namespace eng::text
