#include "engine/core/source_dir.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/caret.h"
#include "engine/text/text_layout.h"

using namespace eng::text;

namespace {

const std::string kRes = std::string(NASMA_SOURCE_DIR) + "/res";

class Caret : public ::testing::Test {
protected:
    void SetUp() override { FontRegistry::instance().setResourceDir(kRes); }
    std::shared_ptr<const Layout> shape(const std::string& t) {
        Style s;
        s.font = "CoconNextArabic-Light";
        s.size = 32;
        s.align = Align::Left;
        return layout(t, s);
    }
    float x(const std::string& t, size_t byte) { return caretX(*shape(t), t.size(), byte); }
};

const std::string kMixed = "محمد Ali 123";  // bytes: محمد 0..7, space 8, Ali 9..11, space 12, 123 13..15

}  // namespace

TEST_F(Caret, ArabicCaretMovesLeftAsItMovesForward) {
    const std::string t = "محمد";
    auto l = shape(t);
    // The start stands at the right end of the word, the end at its left end.
    EXPECT_NEAR(x(t, 0), l->width, 1.0);
    EXPECT_NEAR(x(t, t.size()), 0, 1.0);
    for (size_t b = 0; b + 2 <= t.size(); b += 2) EXPECT_GT(x(t, b), x(t, b + 2)) << b;
}

TEST_F(Caret, DigitsAndLatinInsideArabicKeepTheirOrder) {
    auto l = shape(kMixed);
    // The paragraph reads right to left: the Arabic name on the right, then "Ali 123" as one
    // left-to-right stretch (the number follows the Latin word it comes after).
    EXPECT_NEAR(x(kMixed, 0), l->width, 1.0);
    EXPECT_NEAR(x(kMixed, 9), 0, 1.0);
    EXPECT_LT(x(kMixed, 9), x(kMixed, 13));
    // Inside each Latin or digit run the caret moves right as it moves forward.
    EXPECT_LT(x(kMixed, 9), x(kMixed, 10));
    EXPECT_LT(x(kMixed, 10), x(kMixed, 11));
    EXPECT_LT(x(kMixed, 13), x(kMixed, 14));
    EXPECT_LT(x(kMixed, 14), x(kMixed, 15));
    // After the last digit: right of the 3, short of the Arabic name.
    EXPECT_GT(x(kMixed, kMixed.size()), x(kMixed, 15));
    EXPECT_LT(x(kMixed, kMixed.size()), x(kMixed, 8));
}

TEST_F(Caret, StopsNeverSplitALetterFromItsMarksOrALigature) {
    const std::string t = "لا مُحَمَّد";  // lam-alef is drawn as one glyph; the marks sit on their letters
    auto l = shape(t);
    std::vector<size_t> bytes;
    for (const CaretStop& s : caretStops(*l, t.size())) bytes.push_back(s.byte);
    auto has = [&](size_t b) { return std::find(bytes.begin(), bytes.end(), b) != bytes.end(); };
    EXPECT_FALSE(has(2));  // inside لا
    EXPECT_TRUE(has(5));   // م
    EXPECT_FALSE(has(7));  // the damma on م
    EXPECT_TRUE(has(t.size()));
}

TEST_F(Caret, ATapLandsOnTheNearerEdgeOfTheLetterUnderIt) {
    auto l = shape(kMixed);
    const size_t n = kMixed.size();
    // Each Latin letter and digit: its left quarter is before it, its right quarter after it.
    for (size_t b : {9, 10, 11, 13, 14, 15}) {
        float x0 = x(kMixed, b);
        float x1 = x(kMixed, b + 1);
        float w = x1 - x0;
        ASSERT_GT(w, 1) << b;
        EXPECT_EQ(caretAt(*l, n, x0 + w * 0.25f), b) << b;
        EXPECT_EQ(caretAt(*l, n, x0 + w * 0.75f), b + 1) << b;
    }
    // The first Arabic letter is the rightmost: its right half is before it.
    float right = l->width;
    EXPECT_EQ(caretAt(*l, n, right - 3), 0u);
    // Beyond either end: the nearest stop.
    EXPECT_EQ(caretAt(*l, n, right + 200), 0u);
    EXPECT_EQ(caretAt(*l, n, -200), 9u);  // before the A, the leftmost letter
}

TEST_F(Caret, StepsAndSpansFollowTheClusters) {
    auto l = shape(kMixed);
    const size_t n = kMixed.size();
    EXPECT_EQ(nextStop(*l, n, 0), 2u);
    EXPECT_EQ(nextStop(*l, n, 15), n);
    EXPECT_EQ(nextStop(*l, n, n), n);
    EXPECT_EQ(prevStop(*l, n, 2), 0u);
    EXPECT_EQ(prevStop(*l, n, 0), 0u);
    // "Ali" is one span; Arabic plus the space after it is one; "d Ali 1" crosses two directions.
    auto ali = rangeSpans(*l, n, 9, 12);
    ASSERT_EQ(ali.size(), 1u);
    EXPECT_NEAR(ali[0].x0, x(kMixed, 9), 0.5);
    EXPECT_NEAR(ali[0].x1, x(kMixed, 12 - 1) + (x(kMixed, 11) - x(kMixed, 10)), 3);
    auto all = rangeSpans(*l, n, 0, n);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].x1 - all[0].x0, l->width, 1);
}

TEST_F(Caret, ReadingDirectionFromTheFirstStrongLetter) {
    EXPECT_TRUE(readsRightToLeft("محمد Ali"));
    EXPECT_TRUE(readsRightToLeft("123 محمد"));
    EXPECT_FALSE(readsRightToLeft("Ali محمد"));
    EXPECT_FALSE(readsRightToLeft("ali@mail.com"));
    EXPECT_FALSE(readsRightToLeft(""));
}

TEST_F(Caret, EmptyTextHasOneStop) {
    auto l = shape("");
    auto stops = caretStops(*l, 0);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(caretAt(*l, 0, 50), 0u);
}
