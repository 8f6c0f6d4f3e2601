/*
 * Tests the text helpers that the boards and screens rely on: cutting a text into letters, easing
 * curves, fitting a text into a box and drawing random strings. Expected values are mostly worked
 * out here by another route, such as a fine scan of sizes or a set of allowed bytes, and compared
 * with what the helper returns.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cctype>
#include <cmath>
#include <set>
#include "content/RandomString.h"
#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/core/files.h"
#include "engine/display/text_object.h"

using stringUtils::charAt;
using stringUtils::strLen;
using stringUtils::strToArr;
using Chars = std::vector<std::string>;

// Arabic letters take two bytes in UTF-8, so the cut needs no decoding. In "xب" the x takes the
// letter's first byte with it and the second is left alone.
TEST(TextModel, CutsSpacesAsOneByteAndEverythingElseAsTwo) {
    struct Case {
        std::string text;
        Chars chars;
    } cases[] = {
        {"", {}},
        {"ب", {"ب"}},
        {"رمضان", {"ر", "م", "ض", "ا", "ن"}},
        {"يد فم", {"ي", "د", " ", "ف", "م"}},
        {"  أإ", {" ", " ", "أ", "إ"}},
        {"ةهىي", {"ة", "ه", "ى", "ي"}},  // never folded
        // Not Arabic: bytes pair up out of step, and a last lone byte stands alone.
        {"abc", {"ab", "c"}},
        {"ab c", {"ab", " ", "c"}},
        {"بx", {"ب", "x"}},
        {"xب", {"x\xD8", "\xA8"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strToArr(c.text), c.chars) << c.text;
        EXPECT_EQ(strLen(c.text), int(c.chars.size())) << c.text;
        // charAt counts from 1, so index 0 and the index after the last letter both give nothing.
        for (size_t i = 0; i < c.chars.size(); ++i) EXPECT_EQ(charAt(c.text, int(i) + 1), c.chars[i]) << c.text;
        EXPECT_EQ(charAt(c.text, int(c.chars.size()) + 1), std::nullopt) << c.text;
        EXPECT_EQ(charAt(c.text, 0), std::nullopt) << c.text;
    }
}

TEST(TextModel, NeverReadsPastTheEndOfTheText) {
    // The view ends in the middle of the letter: the byte after it is not part of the text.
    std::string buffer = "رمضان";
    // Three bytes are "ر" and the first half of "م". The other half still follows in the buffer,
    // so a read past the view would show up as a whole "م".
    std::string_view cut(buffer.data(), 3);
    EXPECT_EQ(strToArr(cut), (Chars{"ر", "\xD9"}));
    EXPECT_EQ(strLen(cut), 2);
    EXPECT_EQ(charAt(cut, 2), std::string("\xD9"));
    EXPECT_EQ(charAt(cut, 3), std::nullopt);
}

TEST(Easings, StartAndEndOnTheirValuesAndOvershootBetween) {
    for (auto* f : {&stringUtils::inOutCubicOvershoot, &stringUtils::overShoot}) {
        // The arguments are time, duration, start value and change, not end value: 10 with a
        // change of 50 ends at 60.
        EXPECT_NEAR(f(0, 400, 10, 50), 10, 1e-4);
        EXPECT_NEAR(f(400, 400, 10, 50), 60, 1e-3);
        float lowest = 1e9, highest = -1e9;
        for (int t = 0; t <= 400; ++t) {
            float v = f(float(t), 400, 0, 1);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GT(highest, 1.01f);  // past the end before settling
        if (f == &stringUtils::inOutCubicOvershoot) {
            EXPECT_LT(lowest, -0.01f);  // and back before the start
        }
    }
    // The in-out curve mirrors itself around the middle.
    for (float x : {0.1f, 0.3f, 0.45f}) {
        // Points equally far from both ends must add up to the whole change, for example the
        // values at 0.3 and 0.7 to 1.
        float a = stringUtils::inOutCubicOvershoot(x, 1, 0, 1), b = stringUtils::inOutCubicOvershoot(1 - x, 1, 0, 1);
        EXPECT_NEAR(a + b, 1, 1e-5) << x;
    }
}

TEST(Easings, AreKnownToTheEngineByName) {
    for (const char* name : {"inOutCubicOvershoot", "overShoot"}) {
        auto e = eng::easing::byName(name);
        ASSERT_TRUE(e) << name;
        auto direct = std::string(name) == "overShoot" ? stringUtils::overShoot : stringUtils::inOutCubicOvershoot;
        for (float t : {0.f, 90.f, 200.f, 333.f, 500.f}) EXPECT_FLOAT_EQ(e(t, 500, 3, -7), direct(t, 500, 3, -7));
    }
}

TEST(FixTextSize, EndsWithinOneOfTheLargestSizeThatFits) {
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    struct Case {
        std::string text;
        float maxSize, maxWidth, maxHeight;
    } cases[] = {
        {"ما هي عاصمة المملكة العربية السعودية؟", 80, 300, 200},  // the width limits
        {"قمر", 120, 1000, 60},                                   // the height limits
        {"نعم", 40, 1000, 1000},                                  // fits at full size
    };
    for (const auto& c : cases) {
        eng::Text t(c.text, "CoconNextArabic-Light", c.maxSize);
        stringUtils::fixTextSize(t, c.maxSize, c.maxWidth, c.maxHeight);
        float size = t.style().size;
        // Measures a separate text, so trying sizes leaves the fitted one as it was.
        auto fits = [&](float s) {
            eng::Text probe(c.text, "CoconNextArabic-Light", s);
            return probe.width() <= c.maxWidth && probe.height() <= c.maxHeight;
        };
        // The largest fitting size, by a fine scan.
        float best = 10;
        // The last size that fits wins. If none did, best would stay at 10, the lower limit also
        // expected of fixTextSize.
        for (float s = 10; s <= c.maxSize; s += 0.05f)
            if (fits(s)) best = s;
        EXPECT_GE(size, 10) << c.text;
        EXPECT_LE(size, c.maxSize) << c.text;
        EXPECT_NEAR(size, best, 1.0f) << c.text;
        EXPECT_TRUE(fits(size)) << c.text << " ends on " << size;
    }
}

TEST(FixTextSize, EndsOnASizeThatFitsForEveryBox) {
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    // Boxes of every width: the bisection's last try falls on a size too large for many of them.
    const std::string label = "اكشف المنطقة";
    for (float width = 80; width <= 260; width += 3.5f) {
        // Starts at 34 although the limit passed below is 36: the limit, not the current size,
        // bounds the result.
        eng::Text t(label, "CoconNextArabic-Light", 34);
        stringUtils::fixTextSize(t, 36, width, 60);
        EXPECT_LE(t.width(), width) << "box " << width << ", size " << t.style().size;
        EXPECT_LE(t.height(), 60) << "box " << width;
    }
}

TEST(RandomString, DrawsOnlyFromTheClass) {
    struct Case {
        std::optional<std::string_view> cls;
        std::set<int> bytes;
    };
    std::set<int> alnum, digits, abc = {'a', 'b', 'c'}, every, notLetters;
    // Bytes from 128 up are kept out of the ASCII classes whatever the locale says, but they do
    // belong to the complements "^a-c" and "%A".
    for (int b = 0; b < 256; ++b) {
        bool ascii = b < 128;
        if (ascii && std::isalnum(b)) alnum.insert(b);
        if (ascii && std::isdigit(b)) digits.insert(b);
        if (!(ascii && std::isalpha(b))) notLetters.insert(b);
        every.insert(b);
    }
    std::set<int> notAbc = every;
    for (int b : abc) notAbc.erase(b);
    const Case cases[] = {
        {RandomString::kAlphaNumeric, alnum},
        {"%d", digits},
        {"a-c", abc},
        {"cab", abc},
        {"^a-c", notAbc},
        {"%A", notLetters},
        {std::nullopt, every},
    };
    for (const auto& c : cases) {
        // With even draws a given byte of 256 is expected about 78 times, so the chance of missing
        // one is negligible.
        std::string s = RandomString::random(20000, c.cls);
        ASSERT_EQ(s.size(), 20000u);
        std::set<int> seen;
        // Read as unsigned, since a signed char would turn bytes from 128 up into negative numbers
        // that are not in the expected sets.
        for (unsigned char b : s) seen.insert(b);
        // 20000 draws over at most 256 bytes reach every byte of the class
        EXPECT_EQ(seen, c.bytes) << (c.cls ? std::string(*c.cls) : "every byte");
    }
    std::string id = RandomString::random(8, RandomString::kAlphaNumeric);
    ASSERT_EQ(id.size(), 8u);
    for (unsigned char b : id) EXPECT_TRUE(b < 128 && std::isalnum(b));
}

// A class without members leaves nothing to draw, unlike a missing class, which allows every byte.
// A negative length counts as zero.
TEST(RandomString, EmptyClassOrLengthGivesTheEmptyText) {
    EXPECT_EQ(RandomString::random(10, ""), "");
    EXPECT_EQ(RandomString::random(0, "%a"), "");
    EXPECT_EQ(RandomString::random(-3), "");
}
