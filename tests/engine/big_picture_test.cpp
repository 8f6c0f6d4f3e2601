#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "engine/backend/image_codec.h"
#include "engine/display/image_cache.h"
#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

// Screens of tablets and large phones: a big turned picture (the camera's shutter blades)
// must show its own pixels, not stripes of whatever lies beside its texture.
class BigPictureTest : public EngineTest {
protected:
    void SetUp() override {
        start("ipad");  // 1536 x 2048 pixels
        e().setContentSize(1536, 2048);
        auto bg = e().stage().background().add<Rect>(1536, 2048);
        bg->setAnchor(0, 0);
        bg->fill = {0, 0, 1, 1};
    }
    // A solid green picture of n x n pixels.
    std::string greenPicture(int n) {
        PixelBuffer px(n, n);
        for (auto& p : px.px) p = 0xff00ff00u;
        std::string path = (docs_ / ("green" + std::to_string(n) + ".png")).string();
        std::string err;
        EXPECT_TRUE(encodePNG(px, path, err)) << err;
        return path;
    }
    // A picture the size of the dialogs' decoration (1316 x 470), each pixel `colour(x, y)`, its
    // corners clear as the decoration's round ones, so that it is drawn blended.
    std::string decorationSized(const std::string& name, const std::function<uint32_t(int, int)>& colour) {
        const int w = 1316, h = 470;
        PixelBuffer px(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
                px.px[size_t(y) * w + size_t(x)] = corner ? 0u : colour(x, y);
            }
        std::string path = (docs_ / (name + ".png")).string();
        std::string err;
        EXPECT_TRUE(encodePNG(px, path, err)) << err;
        return path;
    }
    PixelBuffer frame() {
        e().drawFrame();
        std::string path = (docs_ / "frame.png").string();
        EXPECT_TRUE(e().saveScreenshot(path));
        PixelBuffer px;
        EXPECT_TRUE(decodeImage(path, px));
        return px;
    }
};

}  // namespace

TEST_F(BigPictureTest, ATurnedPictureLargerThanTheRasteriserCanTakeStillShowsItsPixels) {
    struct Case {
        int texture;
        float side, rotation;
    } cases[] = {
        {1316, 1160, 30},  // the camera's blades on an iPad
        {2048, 1500, 10},
        {512, 1400, 45},
        {1316, 500, 30},  // small enough either way
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.texture) + " px drawn " + std::to_string(int(c.side)) + " at " +
                     std::to_string(int(c.rotation)));
        auto img = e().stage().scenes().add<Image>(greenPicture(c.texture), c.side, c.side);
        img->setPosition(768, 1024);
        img->rotation = c.rotation;
        PixelBuffer p = frame();
        ASSERT_EQ(p.w, 1536);
        // Inside the inscribed circle of the turned square every pixel is the picture's.
        int wrong = 0, seen = 0;
        const float r = c.side / 2 - 4;
        for (float y = -r; y <= r; y += 9)
            for (float x = -r; x <= r; x += 9) {
                if (x * x + y * y > r * r) continue;
                ++seen;
                uint32_t q = p.at(int(768 + x), int(1024 + y));
                if (((q >> 8) & 0xff) < 250 || (q & 0xff) > 5 || ((q >> 16) & 0xff) > 5) ++wrong;
            }
        EXPECT_GT(seen, 1000);
        EXPECT_EQ(wrong, 0);
        img->removeSelf();
    }
}

// A half-turned or mirrored picture draws from its full-size texture until its turned copy is made
// (its first frame, and every frame while it moves): the dialogs' bottom decoration is the picture
// of the top turned by 180 degrees. Every part of it must come from where the turn takes it.
TEST_F(BigPictureTest, AHalfTurnedOrMirroredPictureShowsEachPartWhereTheTurnPutsIt) {
    // Red across, green down: each pixel tells where in the picture it came from.
    std::string path = decorationSized("gradient", [](int x, int y) {
        return 0xff000080u | (uint32_t(255 * x / 1315) << 16) | (uint32_t(255 * y / 469) << 8);
    });

    struct Case {
        const char* what;
        float x, y, scale, w, h, rotation, xScale;
        bool flipX, flipY;
    } cases[] = {
        // The registration card's bottom decoration on an iPad, as the card places it.
        {"card bottom, ipad", 768, 1688.33f, 1.43955f, 960.3f, 342.964f, 180, 1, true, true},
        {"half turn on whole pixels", 768, 1024, 1, 1382, 494, 180, 1, true, true},
        {"mirrored", 768, 1024, 1, 1382, 494, 0, -1, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = e().stage().scenes().add<Group>();
        holder->setPosition(c.x, c.y);
        holder->setScale(c.scale);
        auto img = holder->add<Image>(path, c.w, c.h);
        img->rotation = c.rotation;
        img->xScale = c.xScale;
        const float w = c.w * c.scale, h = c.h * c.scale, x0 = c.x - w / 2, y0 = c.y - h / 2;
        for (const char* drawn : {"from the full-size texture", "from its turned copy"}) {
            SCOPED_TRACE(drawn);
            PixelBuffer p = frame();
            int wrong = 0, seen = 0;
            // Every pixel: what went wrong was a line one pixel wide round a quarter of it.
            for (float y = y0 + 4; y < y0 + h - 4; ++y)
                for (float x = x0 + 4; x < x0 + w - 4; ++x) {
                    ++seen;
                    float u = (x + 0.5f - x0) / w, v = (y + 0.5f - y0) / h;
                    if (c.flipX) u = 1 - u;
                    if (c.flipY) v = 1 - v;
                    uint32_t q = p.at(int(x), int(y));
                    int r = int((q >> 16) & 0xff), g = int((q >> 8) & 0xff), b = int(q & 0xff);
                    if (std::abs(r - int(255 * u)) > 4 || std::abs(g - int(255 * v)) > 4 || std::abs(b - 0x80) > 2) {
                        if (wrong++ < 3) ADD_FAILURE() << "at " << int(x) << "," << int(y) << " 0x" << std::hex << q;
                    }
                }
            EXPECT_GT(seen, 500000);
            EXPECT_EQ(wrong, 0);
        }
        holder->removeSelf();
    }
}

// Once its turned copy is made, the bottom decoration must meet the upright middle above it on
// the same pixels: a copy placed a fraction of a pixel off showed as a step in the card's border.
TEST_F(BigPictureTest, AHalfTurnedPictureTakesTheSamePixelsAsAnUprightOne) {
    std::string path = decorationSized("green", [](int, int) { return 0xff00ff00u; });
    // Left edges a fifth, a half and four fifths of a pixel past a pixel's.
    for (float scale : {1.43955f, 1.4375f, 1.4412f}) {
        SCOPED_TRACE(scale);
        auto holder = e().stage().scenes().add<Group>();
        holder->setPosition(768, 1024);
        holder->setScale(scale);
        auto upright = holder->add<Image>(path, 960.3f, 342.964f);
        upright->y = -200;
        auto turned = holder->add<Image>(path, 960.3f, 342.964f);
        turned->y = 200;
        turned->rotation = 180;
        frame();  // the sized and turned copies are made
        PixelBuffer p = frame();
        const int uy = int(1024 - 200 * scale), ty = int(1024 + 200 * scale);
        int differ = 0;
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, uy) != p.at(x, ty) && differ++ < 3)
                ADD_FAILURE() << "column " << x << ": upright 0x" << std::hex << p.at(x, uy) << ", turned 0x"
                              << p.at(x, ty);
        EXPECT_EQ(differ, 0);
        holder->removeSelf();
    }
}
