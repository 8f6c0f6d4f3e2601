/*
 * Lays out strings in given styles and checks the resulting glyph positions, font faces, line
 * boxes and rasterized pixels. Glyphs are tied back to the text by their cluster, a byte offset
 * into the UTF-8 string, so the tests search for bytes and step two bytes per Arabic letter. The
 * font registry and the layout cache are shared by the tests of a process: the fixture sets the
 * registry's folder around each test, and the cache tests compare shapeCount() with a value they
 * took earlier. The later tests cover missing fonts, bad scales and malformed input, where a
 * layout must still come back with usable sizes.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/text/text_layout.h"

using namespace eng::text;
namespace fs = std::filesystem;

namespace {

const std::string kRes = std::string(NASMA_SOURCE_DIR) + "/res";

// The folder is set again in TearDown because WithoutFonts points the registry at a temporary
// folder that it then deletes.
class TextLayout : public ::testing::Test {
protected:
    void SetUp() override { FontRegistry::instance().setResourceDir(kRes); }
    void TearDown() override { FontRegistry::instance().setResourceDir(kRes); }
};

// A wrap of 0 means no wrapping: the layout is then as wide as its widest line.
Style styleOf(const std::string& font, float size = 24, float wrap = 0, Align align = Align::Center) {
    Style s;
    s.font = font;
    s.size = size;
    s.wrapWidth = wrap;
    s.align = align;
    return s;
}

// Returns a reference into the layout, so the layout must outlive it. A missing glyph throws,
// which fails the test with the offset instead of reading past the end.
const PlacedGlyph& glyphAt(const Layout& l, size_t byteOffset) {
    auto it = std::find_if(l.glyphs.begin(), l.glyphs.end(),
                           [&](const PlacedGlyph& g) { return g.cluster == byteOffset; });
    if (it == l.glyphs.end()) throw std::runtime_error("no glyph at " + std::to_string(byteOffset));
    return *it;
}

// Faces are compared by the tail of their path, since the folder depends on where the source tree
// lies. The size check comes first because the subtraction is unsigned and would wrap for a short
// s.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char* const kFonts[] = {"CoconNextArabic-Light", "AdobeArabic-Bold", "Mesmerize"};

// --- bidi ------------------------------------------------------------------------------------

class EachFont : public TextLayout, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Fonts, EachFont, ::testing::ValuesIn(kFonts));

TEST_P(EachFont, NumberKeepsItsOrderAtTheLeftOfArabic) {
    const std::string text = "لغز رقم 12";
    auto l = layout(text, styleOf(GetParam()));
    ASSERT_FALSE(l->usedFallback);
    // The three-letter words take bytes 0 to 5 and 7 to 12 with a space after each, so '1' is at
    // 14 and '2' at 15.
    const size_t one = text.find('1'), two = text.find('2');
    const float x1 = glyphAt(*l, one).x, x2 = glyphAt(*l, two).x;
    EXPECT_LT(x1, x2);
    float maxX = -1;
    // No glyph of this 16-byte text can have cluster 99, so a layout without glyphs cannot pass
    // the last check.
    uint32_t rightmostCluster = 99;
    for (const PlacedGlyph& g : l->glyphs) {
        // Clusters below 13 are the two words and the space between them; each of their letters
        // must lie right of the whole number.
        if (g.cluster < one - 1 && text[g.cluster] != ' ') {
            EXPECT_GT(g.x, x2) << g.cluster;
        }
        if (g.x > maxX) maxX = g.x, rightmostCluster = g.cluster;
    }
    EXPECT_EQ(rightmostCluster, 0u);  // the first letter read is at the right end
}

TEST_P(EachFont, ArabicLettersAreJoined) {
    const std::string word = "لغز";
    const Style style = styleOf(GetParam());
    auto joined = layout(word, style);
    ASSERT_EQ(joined->glyphs.size(), 3u);
    // Each letter is two bytes, so the offsets are 0, 2 and 4. A letter laid out alone takes its
    // isolated form; within the word it must get a different glyph, which shows that shaping saw
    // its neighbours.
    for (size_t at = 0; at < word.size(); at += 2) {
        auto alone = layout(word.substr(at, 2), style);
        ASSERT_EQ(alone->glyphs.size(), 1u);
        EXPECT_NE(glyphAt(*joined, at).glyph, alone->glyphs[0].glyph) << "letter at byte " << at;
    }
}

struct NeutralCase {
    const char* font;
    const char* bangFile;  // the font that draws the "!"
};

class NeutralAtEnd : public TextLayout, public ::testing::WithParamInterface<NeutralCase> {};
INSTANTIATE_TEST_SUITE_P(Fonts, NeutralAtEnd,
                         ::testing::Values(NeutralCase{"CoconNextArabic", "NotoSansArabic-Regular.ttf"},
                                           NeutralCase{"Mesmerize", "DejaVuSans.ttf"}));

// The "!" has no direction of its own; at the end of a right-to-left text it takes the direction
// of the text and so lands at the left end.
TEST_P(NeutralAtEnd, ExclamationGoesToTheVisualLeft) {
    const std::string text = "نسمة رمضان!";
    auto l = layout(text, styleOf(GetParam().font));
    const PlacedGlyph& bang = glyphAt(*l, text.find('!'));
    EXPECT_NE(bang.glyph, 0u);
    EXPECT_TRUE(endsWith(l->faces.at(bang.face), GetParam().bangFile)) << l->faces.at(bang.face);
    for (const PlacedGlyph& g : l->glyphs)
        if (&g != &bang) {
            EXPECT_GT(g.x, bang.x);
        }
    // Compares addresses, not values: glyphs are stored from left to right, so the last character
    // read is the first in the list.
    EXPECT_EQ(&l->glyphs.front(), &bang);
}

TEST_F(TextLayout, LatinInsideArabicUsesFallbackFontLeftToRight) {
    const std::string text = "كلمة Hello world";
    auto l = layout(text, styleOf("CoconNextArabic"));
    const size_t latin = text.find('H');
    // Walking the bytes in reading order, x must grow from letter to letter. Afterwards prevX is
    // the place of the final "d", the rightmost Latin letter.
    float prevX = -1;
    for (size_t i = latin; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        const PlacedGlyph& g = glyphAt(*l, i);
        EXPECT_NE(g.glyph, 0u) << text[i];
        EXPECT_TRUE(endsWith(l->faces.at(g.face), "DejaVuSans.ttf"));
        EXPECT_GT(g.x, prevX) << text[i];
        prevX = g.x;
    }
    EXPECT_LT(prevX, glyphAt(*l, 0).x);  // the Arabic word is on the right
}

TEST_F(TextLayout, MarkStaysInTheFontOfItsLetter) {
    const std::string text = "نسمة Aّ";  // a shadda on a Latin letter: both fonts have the mark
    auto l = layout(text, styleOf("CoconNextArabic"));
    const size_t latin = text.find('A');
    size_t checked = 0;
    for (const PlacedGlyph& g : l->glyphs) {
        if (g.cluster < latin) continue;
        EXPECT_TRUE(endsWith(l->faces.at(g.face), "DejaVuSans.ttf")) << g.cluster;
        ++checked;
    }
    // One glyph for the letter and one for its mark; without the count, a layout that dropped them
    // would pass the loop.
    EXPECT_EQ(checked, 2u);
}

// --- lines -----------------------------------------------------------------------------------

TEST_F(TextLayout, WrapsLongArabicSentenceByWords) {
    const std::string sentence = "حل الألغاز كل يوم في شهر رمضان يجعل الوقت أجمل مع العائلة والأصدقاء";
    const float wrap = 150;
    auto l = layout(sentence, styleOf("CoconNextArabic", 24, wrap, Align::Right));
    ASSERT_GE(l->lines.size(), 3u);
    // With a wrap width the layout reports the box's width, not that of its widest line.
    EXPECT_EQ(l->width, wrap);
    std::string joined;
    for (const Line& line : l->lines) {
        EXPECT_LE(line.width, wrap + 1e-3f) << line.text;
        // Right alignment puts the end of every line at 150, whatever the line's own width.
        EXPECT_NEAR(line.x + line.width, wrap, 1e-3f);
        EXPECT_FALSE(line.text.empty());
        // The space at which a line breaks belongs to neither line. That is why joining the lines
        // with single spaces must give back the sentence, with no word lost or doubled.
        EXPECT_NE(line.text.front(), ' ');
        EXPECT_NE(line.text.back(), ' ');
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            EXPECT_GE(l->glyphs[g].x, line.x - 1e-3f);
            EXPECT_LE(l->glyphs[g].x, line.x + line.width);
            EXPECT_FLOAT_EQ(l->glyphs[g].y, line.baseline);
        }
        joined += (joined.empty() ? "" : " ") + line.text;
    }
    EXPECT_EQ(joined, sentence);
    for (size_t i = 1; i < l->lines.size(); ++i) EXPECT_GT(l->lines[i].baseline, l->lines[i - 1].baseline);
}

// A word is not broken to fit: it keeps its line and runs past the 60 allowed, and its short
// neighbours are not pulled onto that line.
TEST_F(TextLayout, WordLongerThanTheWidthGoesAloneOnItsLine) {
    const std::string longWord = "والمستكشفونالمتسابقون";
    auto l = layout("في " + longWord + " هنا", styleOf("CoconNextArabic", 24, 60));
    ASSERT_EQ(l->lines.size(), 3u);
    EXPECT_EQ(l->lines[0].text, "في");
    EXPECT_EQ(l->lines[1].text, longWord);
    EXPECT_GT(l->lines[1].width, 60);
    EXPECT_EQ(l->lines[2].text, "هنا");
}

TEST_F(TextLayout, ParagraphsSplitOnNewlineAndLineSpacingScalesHeight) {
    const std::string text = "سطر أول\n\nسطر ثالث طويل";
    Style style = styleOf("CoconNextArabic", 24, 0);
    auto single = layout("سطر", style);
    auto l = layout(text, style);
    ASSERT_EQ(l->lines.size(), 3u);
    // The empty paragraph between the two newlines has no glyphs but still takes a full line, so
    // the height is three lines and the first and third baselines are two apart.
    EXPECT_EQ(l->lines[1].glyphCount, 0u);
    EXPECT_NEAR(l->height, 3 * single->height, 1e-3f);
    EXPECT_NEAR(l->lines[2].baseline - l->lines[0].baseline, 2 * single->height, 1e-3f);
    EXPECT_EQ(l->lines[2].text, "سطر ثالث طويل");
    // Clusters are byte offsets in the whole text, past the earlier paragraphs.
    const Line& third = l->lines[2];
    for (size_t g = third.firstGlyph; g < third.firstGlyph + third.glyphCount; ++g)
        EXPECT_GT(l->glyphs[g].cluster, text.rfind('\n'));
    // The third line is the widest, and without wrapping it sets the layout's width.
    EXPECT_NEAR(l->width, l->lines[2].width, 1e-3f);

    style.lineSpacing = 1.5f;
    EXPECT_NEAR(layout(text, style)->height, 1.5f * l->height, 1e-3f);
}

struct AlignCase {
    Align align;
    float leftMarginShare;  // of the free room in the box
};

class Alignment : public TextLayout, public ::testing::WithParamInterface<AlignCase> {};
INSTANTIATE_TEST_SUITE_P(All, Alignment,
                         ::testing::Values(AlignCase{Align::Left, 0}, AlignCase{Align::Center, 0.5f},
                                           AlignCase{Align::Right, 1}));

TEST_P(Alignment, PlacesLineInsideTheBox) {
    auto l = layout("نسمة 7", styleOf("CoconNextArabic", 24, 300, GetParam().align));
    ASSERT_EQ(l->lines.size(), 1u);
    const Line& line = l->lines[0];
    const float room = 300 - line.width;
    // With little free room the three alignments would give nearly the same x and the test would
    // prove nothing.
    EXPECT_GT(room, 100);
    EXPECT_NEAR(line.x, room * GetParam().leftMarginShare, 1e-3f);
    float minX = 1e9f;
    // The glyphs themselves must start where the line says it does, not just the line's box.
    for (const PlacedGlyph& g : l->glyphs) minX = std::min(minX, g.x);
    EXPECT_NEAR(minX, line.x, 1e-3f);
}

TEST_F(TextLayout, MeasuringScalesWithSize) {
    const std::string text = "أهلا بكم في نسمة";
    auto small = layout(text, styleOf("AdobeArabic-Regular", 12));
    auto big = layout(text, styleOf("AdobeArabic-Regular", 48));
    ASSERT_GT(small->width, 0);
    ASSERT_GT(small->height, 0);
    // The sizes are 12 and 48, so both ratios are 4; the tolerance leaves room for rounding.
    EXPECT_NEAR(big->width / small->width, 4, 0.01);
    EXPECT_NEAR(big->height / small->height, 4, 0.01);
    EXPECT_LT(small->width, 12 * float(text.size()));  // about half an em per letter, not bytes × em
}

// --- cache -----------------------------------------------------------------------------------

TEST_F(TextLayout, SameTextAndStyleAreShapedOnce) {
    // No other test lays out this text, so the first call has to shape it and the second must
    // return the very same object.
    const Style style = styleOf("CoconNextArabic", 31);
    const uint64_t before = shapeCount();
    auto first = layout("مرة واحدة فقط", style);
    EXPECT_EQ(shapeCount(), before + 1);
    auto second = layout("مرة واحدة فقط", style);
    EXPECT_EQ(shapeCount(), before + 1);
    EXPECT_EQ(first.get(), second.get());

    // The wrap width is part of what identifies a cached layout: changing it alone costs a new
    // shaping.
    Style other = style;
    other.wrapWidth = 50;
    EXPECT_NE(layout("مرة واحدة فقط", other).get(), first.get());
    EXPECT_EQ(shapeCount(), before + 2);

    clearCache();
    auto again = layout("مرة واحدة فقط", style);
    EXPECT_EQ(shapeCount(), before + 3);
    // The first layout is still readable after clearCache() because the test holds on to it.
    EXPECT_EQ(again->glyphs.size(), first->glyphs.size());
}

TEST_F(TextLayout, OldestLayoutsLeaveTheCacheFirst) {
    const Style style = styleOf("CoconNextArabic", 17);
    auto kept = layout("باق", style);
    auto dropped = layout("ذاهب", style);
    // One text is asked for every 100 rounds, the other never again. This needs a cache that holds
    // somewhat more than 100 layouts but fewer than 5000; a capacity outside that range would fail
    // the checks below.
    for (int i = 0; i < 5000; ++i) {
        if (i % 100 == 0) layout("باق", style);  // stays recent
        layout(std::to_string(i), style);
    }
    const uint64_t before = shapeCount();
    EXPECT_EQ(layout("باق", style).get(), kept.get());
    EXPECT_EQ(shapeCount(), before);
    // The old layout is still held here, so its address cannot have been reused and a different
    // pointer does mean a new layout.
    EXPECT_NE(layout("ذاهب", style).get(), dropped.get());
    EXPECT_EQ(shapeCount(), before + 1);
}

// --- fonts -----------------------------------------------------------------------------------

TEST_F(TextLayout, GameFontNamesResolveToShippedFiles) {
    for (const char* name : {"CoconNextArabic-Light", "CoconNextArabic", "CoconNextArabic-Bold", "AdobeArabic-Bold",
                             "AdobeArabic-Regular", "Mesmerize", "Mesmerize Rg", "default"}) {
        FontChoice c = FontRegistry::instance().resolve(name);
        EXPECT_FALSE(c.fallback) << name;
        EXPECT_TRUE(fs::exists(c.file)) << name;
        EXPECT_FALSE(layout("نسمة", styleOf(name))->usedFallback) << name;
    }
    // Guards against names that all resolve to one file, which the loop above would accept.
    EXPECT_NE(FontRegistry::instance().fileFor("Mesmerize"), FontRegistry::instance().fileFor("AdobeArabic-Bold"));
}

TEST_F(TextLayout, UnknownFontFallsBackAndLogsOnce) {
    testing::internal::CaptureStderr();
    auto a = layout("نسمة", styleOf("NoSuchFont-Zq"));
    // Another text and size, so the cache cannot answer and the unknown name is looked up a second
    // time, yet it may be logged only once. Use this name in no other test: an earlier lookup
    // would use up the one message.
    auto b = layout("رمضان", styleOf("NoSuchFont-Zq", 30));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a->usedFallback);
    EXPECT_TRUE(b->usedFallback);
    ASSERT_FALSE(a->glyphs.empty());
    EXPECT_EQ(a->faces.at(0), FontRegistry::instance().fileFor("default"));
    EXPECT_NE(a->glyphs[0].glyph, 0u);
    size_t mentions = 0;
    for (size_t p = log.find("NoSuchFont-Zq"); p != std::string::npos; p = log.find("NoSuchFont-Zq", p + 1)) ++mentions;
    EXPECT_EQ(mentions, 1u) << log;
}

TEST_F(TextLayout, RegisteredFontWithMissingFileFallsBack) {
    FontRegistry::instance().registerFont("Gone-Font", "fonts/not-there.ttf");
    // has() tells only that the name is registered; whether its file exists shows when a text is
    // laid out.
    EXPECT_TRUE(FontRegistry::instance().has("Gone-Font"));
    auto l = layout("نسمة", styleOf("Gone-Font"));
    EXPECT_TRUE(l->usedFallback);
    EXPECT_FALSE(l->glyphs.empty());
}

// A res folder without usable fonts: texts still take room and nothing is drawn.
enum class BrokenFonts { None, Garbage };

class WithoutFonts : public TextLayout, public ::testing::WithParamInterface<BrokenFonts> {};
INSTANTIATE_TEST_SUITE_P(Cases, WithoutFonts, ::testing::Values(BrokenFonts::None, BrokenFonts::Garbage));

TEST_P(WithoutFonts, LayoutEstimatesSizeAndRasterizesEmpty) {
    // The case's number is in the folder name, so the two cases do not share a folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("nasma-text-" + std::to_string(int(GetParam())));
    fs::remove_all(dir);
    fs::create_directories(dir / "fonts");
    // The files carry the names of the shipped fallback fonts, so they are found and opened and it
    // is the parsing that has to fail.
    if (GetParam() == BrokenFonts::Garbage) {
        for (const char* f : {"NotoSansArabic-Regular.ttf", "DejaVuSans.ttf"})
            std::ofstream(dir / "fonts" / f) << "not a font at all, just text";
    }
    FontRegistry::instance().setResourceDir(dir.string());
    const Style style = styleOf("CoconNextArabic", 20, 80);
    auto l = layout("نص بلا خط متاح هنا الآن", style);
    // No glyphs, yet the estimated widths must still wrap the text at 80 and make each line taller
    // than the font size of 20.
    EXPECT_TRUE(l->glyphs.empty());
    EXPECT_GT(l->width, 0);
    EXPECT_GT(l->lines.size(), 1u);
    EXPECT_GT(l->height, 20 * float(l->lines.size()));
    Bitmap bm = rasterize(*l, style, 2);
    EXPECT_EQ(bm.width, int(std::ceil(l->width * 2)));
    EXPECT_EQ(bm.height, int(std::ceil(l->height * 2)));
    // Every pixel is zero: the bitmap has its full size but nothing drawn in it.
    EXPECT_EQ(std::count(bm.alpha.begin(), bm.alpha.end(), 0), long(bm.alpha.size()));
    fs::remove_all(dir);
}

// --- drawing ---------------------------------------------------------------------------------

long inkOf(const Bitmap& bm) {
    long sum = 0;
    for (uint8_t a : bm.alpha) sum += a;
    return sum;
}

TEST_F(TextLayout, RasterizeDrawsGlyphsWhereTheLayoutPutsThem) {
    const Style style = styleOf("CoconNextArabic", 24, 200, Align::Left);
    auto l = layout("لغز رقم 12", style);
    Bitmap one = rasterize(*l, style, 1), two = rasterize(*l, style, 2.5f);
    EXPECT_EQ(one.width, int(std::ceil(l->width)));
    EXPECT_EQ(one.height, int(std::ceil(l->height)));
    EXPECT_EQ(two.width, int(std::ceil(l->width * 2.5f)));
    EXPECT_EQ(two.height, int(std::ceil(l->height * 2.5f)));
    ASSERT_EQ(two.alpha.size(), size_t(two.width) * two.height);
    ASSERT_GT(inkOf(one), 0);
    const double ratio = double(inkOf(two)) / double(inkOf(one));
    // 2.5 times the scale is 6.25 times the area; the bounds of 5 and 7.5 allow for edge pixels
    // that round differently at each scale.
    EXPECT_GT(ratio, 2.5 * 2.5 * 0.8);
    EXPECT_LT(ratio, 2.5 * 2.5 * 1.2);

    // Ink spans the line, left aligned, and nothing right of it.
    int minCol = one.width, maxCol = -1;
    // The start values, the full width and -1, make a blank bitmap fail the checks below.
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x)
            if (one.alpha[size_t(y) * one.width + x]) minCol = std::min(minCol, x), maxCol = std::max(maxCol, x);
    // The 4 pixels on either side allow for glyphs that start or end slightly off their advance
    // and for soft edges.
    EXPECT_LT(minCol, 4);
    EXPECT_GT(maxCol, l->lines[0].width * 0.9f);
    EXPECT_LT(maxCol, l->lines[0].width + 4);
}

TEST_F(TextLayout, BadScaleGivesOnePixel) {
    const Style style = styleOf("CoconNextArabic");
    auto l = layout("نسمة", style);
    // Zero, negative, NaN and infinite scales give no usable size; the caller still gets a valid
    // bitmap of one pixel, never an empty one.
    for (float scale : {0.0f, -1.0f, NAN, INFINITY}) {
        Bitmap bm = rasterize(*l, style, scale);
        EXPECT_EQ(bm.width, 1);
        EXPECT_EQ(bm.height, 1);
        EXPECT_EQ(bm.alpha.size(), 1u);
    }
}

// --- hostile input -----------------------------------------------------------------------------

struct HostileCase {
    // A std::string, not a char pointer, so that the case with a zero byte keeps the "b" behind
    // it.
    std::string text;
    float size, wrap, spacing;
};

class Hostile : public TextLayout, public ::testing::WithParamInterface<HostileCase> {};
// The cases cover bytes that are not valid UTF-8, control characters, NaN and negative measures,
// extreme sizes, marks without a letter, and texts with nothing to draw.
INSTANTIATE_TEST_SUITE_P(Inputs, Hostile,
                         ::testing::Values(HostileCase{"\xff\xfe\xc3 نسمة \xe2\x82", 24, 0, 1},
                                           HostileCase{std::string("a\0b", 3) + "\r\n\t\t", 24, 10, 1},
                                           HostileCase{"نسمة", NAN, NAN, NAN}, HostileCase{"نسمة", -5, -100, -2},
                                           HostileCase{"نسمة رمضان", 1e30f, 1e-30f, 1e30f},
                                           HostileCase{"\xd9\x8e\xd9\x8e\xd9\x8e", 24, 0.001f, 1},  // marks only
                                           HostileCase{"", 24, 100, 1}, HostileCase{"\n\n", 24, 0, 1}));

TEST_P(Hostile, LayoutAndRasterizeStaySane) {
    const HostileCase& c = GetParam();
    Style style = styleOf("CoconNextArabic", c.size, c.wrap);
    style.lineSpacing = c.spacing;
    auto l = layout(c.text, style);
    ASSERT_TRUE(l);
    // The case with 1e30 for both size and spacing would overflow a float if the two were simply
    // multiplied, so the inputs have to be limited before the height is worked out.
    EXPECT_TRUE(std::isfinite(l->width) && l->width >= 0);
    EXPECT_TRUE(std::isfinite(l->height) && l->height >= 0);
    // Even an empty text has one line, so callers may read lines[0].
    EXPECT_GE(l->lines.size(), 1u);
    for (const PlacedGlyph& g : l->glyphs) {
        // Clusters must point into the text as it was passed in, also where its bytes could not be
        // decoded.
        EXPECT_LT(g.cluster, c.text.size());
        EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
    }
    Bitmap bm = rasterize(*l, style, 1);
    EXPECT_GE(bm.width, 1);
    EXPECT_GE(bm.height, 1);
    EXPECT_EQ(bm.alpha.size(), size_t(bm.width) * bm.height);
}

}  // namespace
