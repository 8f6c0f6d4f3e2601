#include <gtest/gtest.h>
#include <cmath>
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
        {1316, 500, 30},   // small enough either way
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
