#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include "../engine/engine_fixture.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/text_field.h"

using namespace eng;

// A text longer than its field is drawn inside the box only.
TEST_F(EngineTest, ALongTextIsClippedToItsField) {
    start("iphone4");               // 640 x 960 pixels
    e().setContentSize(800, 1200);  // 0.8 pixels per unit
    auto bg = e().stage().background().add<Rect>(800, 1200);
    bg->setAnchor(0, 0);
    bg->fill = {0, 0, 1, 1};
    auto f = std::make_shared<TextField>(200, 70, "CoconNextArabic-Light", 32);
    f->setPosition(400, 600);
    f->setTextColor({1, 1, 1, 1});
    f->setText("WWWWWWWWWWWWWWWWWWWWWWWW");
    e().stage().background().insert(f);
    ASSERT_GT(f->shownLayout().width, 400);  // far past the box's right edge at 500

    e().drawFrame();
    std::string path = (docs_ / "frame.png").string();
    ASSERT_TRUE(e().renderer().savePNG(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    auto red = [&](float cx, float cy) {
        uint32_t p = static_cast<uint32_t*>(s->pixels)[int(cy * 0.8f) * (s->pitch / 4) + int(cx * 0.8f)];
        return int(p & 0xff);
    };
    int inside = 0, outside = 0;
    for (float y = 585; y <= 615; y += 2) {
        for (float x = 310; x < 490; x += 2) inside += red(x, y) > 128;
        for (float x = 505; x < 700; x += 2) outside += red(x, y) > 0;
    }
    SDL_FreeSurface(s);
    EXPECT_GT(inside, 50);  // the letters are there
    EXPECT_EQ(outside, 0);  // and nothing of them past the box
}
