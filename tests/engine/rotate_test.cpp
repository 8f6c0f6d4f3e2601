// Pictures turned once on the CPU, as tilted pictures are drawn from.
#include <gtest/gtest.h>
#include "engine/display/geometry.h"
#include "engine/display/resample.h"

namespace {

using eng::PixelBuffer;

bool turn(const PixelBuffer& src, float deg, float fx, float fy, PixelBuffer& out, int& ox, int& oy) {
    eng::Affine t = eng::Affine::rotationDeg(deg);
    return eng::rotate(src, t.a, t.b, t.c, t.d, fx, fy, out, ox, oy);
}

TEST(Rotate, QuarterTurnMovesEveryPixelWhereTheScreenPutsIt) {
    // 3 x 2, every pixel its own colour; a quarter turn clockwise on screen (x' = -y, y' = x).
    PixelBuffer src(3, 2);
    for (int i = 0; i < 6; ++i) src.px[size_t(i)] = 0xff000000u | uint32_t(i + 1);
    PixelBuffer out;
    int ox = 0, oy = 0;
    ASSERT_TRUE(turn(src, 90, 0, 0, out, ox, oy));
    ASSERT_EQ(out.w, 2);
    ASSERT_EQ(out.h, 3);
    EXPECT_EQ(ox, 2);  // the picture's corner lands on the canvas's right edge
    EXPECT_EQ(oy, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out.px[size_t(x) * 2 + size_t(1 - y)], src.px[size_t(y) * 3 + size_t(x)]) << x << "," << y;
}

TEST(Rotate, SmallTiltKeepsTheInsideAndLeavesTheCornersClear) {
    PixelBuffer src(40, 40);
    for (auto& p : src.px) p = 0xff204080u;
    PixelBuffer out;
    int ox = 0, oy = 0;
    ASSERT_TRUE(turn(src, 5, 0.25f, 0.5f, out, ox, oy));
    EXPECT_GT(out.w, 40);
    EXPECT_GT(out.h, 40);
    EXPECT_EQ(out.px[size_t(out.h / 2) * size_t(out.w) + size_t(out.w / 2)], 0xff204080u);
    EXPECT_EQ(out.px[0], 0u);  // a corner of the canvas, outside
    EXPECT_EQ(out.px[size_t(out.w) * size_t(out.h) - 1], 0u);
    // Edge pixels are partly covered, their colour not darkened by the clear outside.
    bool sawPartial = false;
    for (uint32_t p : out.px)
        if ((p >> 24) > 0 && (p >> 24) < 255) {
            sawPartial = true;
            EXPECT_EQ(p & 0xffffffu, 0x204080u);
        }
    EXPECT_TRUE(sawPartial);
}

TEST(Rotate, FlatMapOrEmptyPictureIsRefused) {
    PixelBuffer src(4, 4), out;
    int ox, oy;
    EXPECT_FALSE(eng::rotate(src, 1, 1, 1, 1, 0, 0, out, ox, oy));
    EXPECT_FALSE(eng::rotate(PixelBuffer{}, 1, 0, 0, 1, 0, 0, out, ox, oy));
}

}  // namespace
