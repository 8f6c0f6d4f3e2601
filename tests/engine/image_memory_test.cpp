// Decoded pictures and their copies are let go when no longer drawn, and come back on demand.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include "engine/display/image_cache.h"
#include "engine/display/object.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

class ImageMemoryTest : public EngineTest {
protected:
    void SetUp() override {
        start("iphone4");
        path_ = (docs_ / "green.png").string();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        IMG_SavePNG(s, path_.c_str());
        SDL_FreeSurface(s);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e().drawFrame();
    }
    std::string path_;
};

TEST_F(ImageMemoryTest, SizedFromTheHeaderDecodedWhenDrawn) {
    auto& cache = ImageCache::instance();
    size_t before = cache.heldBytes();
    auto img = e().stage().scenes().add<Image>(path_);
    EXPECT_TRUE(img->loaded());
    EXPECT_FLOAT_EQ(img->width(), 200);
    EXPECT_EQ(cache.heldBytes(), before);
    img->setSize(100, 50);
    frames(1);
    EXPECT_GE(cache.heldBytes(), before + 200 * 100 * 4);
}

TEST_F(ImageMemoryTest, WhatIsNoLongerDrawnIsLetGoAndComesBack) {
    auto& cache = ImageCache::instance();
    auto& copies = e().renderer().context().images();
    auto img = e().stage().scenes().add<Image>(path_, 100, 50);
    img->setAnchor(0, 0);
    frames(1);
    size_t copiesDrawn = copies.bytes();
    EXPECT_GT(copiesDrawn, 0u);
    // Still drawn: the copy stays, the source it came from goes.
    frames(int(ImageCache::kIdleFrames) + 2);
    EXPECT_EQ(copies.bytes(), copiesDrawn);
    EXPECT_EQ(cache.heldBytes(), 0u);
    // Gone with its scene: its copy goes too.
    img->removeSelf();
    frames(int(ImageTextures::kIdleFrames) + 2);
    EXPECT_EQ(copies.bytes(), 0u);
    // Drawn again at another size: decoded again, and drawn right.
    auto again = e().stage().scenes().add<Image>(path_, 80, 40);
    again->setAnchor(0, 0);
    frames(1);
    EXPECT_GT(cache.heldBytes(), 0u);
    EXPECT_GT(copies.bytes(), 0u);
    std::string shot = (docs_ / "shot.png").string();
    ASSERT_TRUE(e().saveScreenshot(shot));
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    uint32_t px = static_cast<uint32_t*>(c->pixels)[10 * (c->pitch / 4) + 10];
    EXPECT_EQ(px & 0xffffffu, 0x00ff00u);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
}

}  // namespace
