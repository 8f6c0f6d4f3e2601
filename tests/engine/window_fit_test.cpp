#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/backend/window_fit.h"

using eng::RectF;

namespace {

void expectRect(const RectF& got, const RectF& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.w, want.w, 0.01) << what;
    EXPECT_NEAR(got.h, want.h, 0.01) << what;
}

}  // namespace

// A text field's place for the input method: in window coordinates, past the bars.
TEST(WindowFit, DeviceRectanglesLandOnTheScreenBetweenTheBars) {
    const RectF field{100, 200, 400, 80};
    struct Case {
        const char* what;
        int pw, ph, ww, wh;
        RectF screen, field;
    } cases[] = {
        {"same size", 1080, 1920, 1080, 1920, {0, 0, 1080, 1920}, field},
        {"half size", 1080, 1920, 540, 960, {0, 0, 540, 960}, {50, 100, 200, 40}},
        // 1920 high into 1000: 0.5208 a pixel, the screen 562 wide between bars of 219.
        {"bars left and right",
         1080,
         1920,
         1000,
         1000,
         {219, 0, 562, 1000},
         {219 + 100 * 1000.f / 1920, 200 * 1000.f / 1920, 400 * 1000.f / 1920, 80 * 1000.f / 1920}},
        {"bars above and below", 640, 960, 640, 1600, {0, 320, 640, 960}, {100, 520, 400, 80}},
        // An odd leftover: the extra pixel goes to the bar after the screen.
        {"odd bars",
         640,
         960,
         641,
         2000,
         {0, 519, 641, 961},
         {100 * 641.f / 640, 519 + 200 * 641.f / 640, 400 * 641.f / 640, 80 * 641.f / 640}},
    };
    for (const Case& c : cases) {
        expectRect(eng::screenInWindow(c.pw, c.ph, c.ww, c.wh), c.screen, c.what);
        expectRect(eng::deviceToWindow(field, c.pw, c.ph, c.ww, c.wh), c.field, c.what);
        // The mouse over the field's corners comes back to the device's pixels.
        for (auto [x, y] : {std::pair{c.field.x, c.field.y}, {c.field.x + c.field.w, c.field.y + c.field.h}}) {
            eng::Vec2 d = eng::windowToDevice({x, y}, c.pw, c.ph, c.ww, c.wh);
            expectRect({d.x, d.y, 0, 0},
                       {x == c.field.x ? field.x : field.x + field.w, y == c.field.y ? field.y : field.y + field.h, 0,
                        0},
                       c.what);
        }
    }
    // On a bar the mouse is off the screen.
    EXPECT_LT(eng::windowToDevice({100, 500}, 1080, 1920, 1000, 1000).x, 0) << "left bar";
    EXPECT_GT(eng::windowToDevice({900, 500}, 1080, 1920, 1000, 1000).x, 1080) << "right bar";
    // A window not there yet, or of no size, gives no division by zero.
    expectRect(eng::deviceToWindow(field, 0, 0, 100, 100), field, "no screen");
    RectF none = eng::deviceToWindow(field, 640, 960, 0, 0);
    EXPECT_TRUE(std::isfinite(none.x) && std::isfinite(none.y) && std::isfinite(none.w));
}

// The same layout as SDL's own for a renderer's logical size, whatever the window's shape.
TEST(WindowFitWindowTest, AgreesWithSdlsLogicalSize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("fit", 0, 0, 100, 100, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    const int pw = 1080, ph = 1920;
    for (auto [ww, wh] : {std::pair{540, 960}, {1000, 1000}, {640, 1600}, {641, 2000}, {1919, 1081}, {333, 777}}) {
        SDL_SetWindowSize(w, ww, wh);
        SDL_PumpEvents();
        SDL_RenderSetLogicalSize(r, pw, ph);
        std::string what = std::to_string(ww) + " x " + std::to_string(wh);
        for (auto [x, y] : {std::pair{0.f, 0.f}, {float(pw), float(ph)}, {100.f, 200.f}}) {
            int sx = 0, sy = 0;
            SDL_RenderLogicalToWindow(r, x, y, &sx, &sy);
            RectF got = eng::deviceToWindow({x, y, 0, 0}, pw, ph, ww, wh);
            EXPECT_NEAR(got.x, float(sx), 1.0) << what << " at " << x << ", " << y;
            EXPECT_NEAR(got.y, float(sy), 1.0) << what << " at " << x << ", " << y;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
