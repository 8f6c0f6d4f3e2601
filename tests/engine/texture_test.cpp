/*
 * Checks who owns a texture and what happens to textures and drawn text once their engine is
 * replaced. Both tests call start() half way, which ends the first engine and its screen while an
 * object made under it is still held by the test.
 */
#include <gtest/gtest.h>
#include "engine/backend/image_codec.h"
#include "engine/display/render_context.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

PixelBuffer solid(int w, int h, uint32_t argb) {
    PixelBuffer p(w, h);
    for (auto& q : p.px) q = argb;
    return p;
}

// Gives these tests a suite name of their own on the same fixture.
class TextureTest : public EngineTest {};

}  // namespace

TEST_F(TextureTest, ATextureGoesWithItsOwnerAndOutlivesNothing) {
    auto device = e().renderer().context().devicePtr();
    Texture t = Texture::load(device, solid(8, 4, 0xffff0000u));
    ASSERT_TRUE(t.valid());
    int w = 0, h = 0;
    ASSERT_TRUE(t.size(w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    TextureId id = t.id();
    Texture moved = std::move(t);
    // Reads the moved-from texture on purpose: it must be empty, or two owners would release the
    // same id.
    EXPECT_FALSE(t.valid());
    EXPECT_TRUE(moved.valid());
    moved.release();
    EXPECT_FALSE(device->valid(id));
    // A slot used again does not bring the released id back.
    Texture again = Texture::load(device, solid(2, 2, 0xff00ff00u));
    ASSERT_TRUE(again.valid());
    EXPECT_FALSE(device->valid(id));

    Texture kept = Texture::create(device, 4, 4, TextureUse::Target, PixelOrder::Rgba);
    ASSERT_TRUE(kept.valid());
    // The test's own reference has to go first, or it would keep the device alive after its engine
    // and kept could stay valid.
    device.reset();
    start("iphone8");  // the first engine and its screen are gone
    EXPECT_FALSE(kept.valid());
    EXPECT_FALSE(kept.validOn(e().renderer().context().device()));
    kept.release();  // nothing to release any more, and no harm
}

TEST_F(TextureTest, ATextKeptAcrossEnginesDrawsOnTheNewScreen) {
    auto t = std::make_shared<Text>("نسمة", "AdobeArabic-Bold", 80);
    t->setPosition(375, 300);
    e().stage().scenes().insert(t);
    // Draws once on the first engine, so that the text comes to the second one already used on
    // another screen.
    e().drawFrame();
    start("iphone8");
    e().setContentSize(750, 1334);
    auto bg = e().stage().background().add<Rect>(750, 1334);
    bg->setAnchor(0, 0);
    bg->fill = {0, 0, 0, 1};
    e().stage().scenes().insert(t);
    e().drawFrame();
    std::string path = (docs_ / "frame.png").string();
    ASSERT_TRUE(e().saveScreenshot(path));
    PixelBuffer p;
    ASSERT_TRUE(decodeImage(path, p));
    // The bounds serve as picture pixels without scaling, so the content size set above has to
    // match the screenshot's.
    RectF b = t->contentBounds();
    int lit = 0;
    // The background is black, so pixels with a bright low byte inside the bounds come from the
    // letters.
    for (int y = int(b.y); y < int(b.y + b.h); ++y)
        for (int x = int(b.x); x < int(b.x + b.w); ++x)
            if ((p.at(x, y) & 0xff) > 200) ++lit;
    EXPECT_GT(lit, 100);
    t->removeSelf();
}
