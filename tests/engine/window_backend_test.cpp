#include <gtest/gtest.h>
#include <SDL.h>
#include <vector>
#include "engine/backend/backend.h"

namespace {

struct Pointer {
    eng::TouchPhase phase;
    float x, y;
};

class Sink : public eng::PlatformEvents {
public:
    std::vector<Pointer> pointers;
    void quitRequested() override {}
    void pointer(eng::TouchPhase p, float x, float y) override { pointers.push_back({p, x, y}); }
    void backKey(bool) override {}
    void minimised() override {}
    void restored() override {}
    void textInput(const std::string&) override {}
    void textEditing(const std::string&) override {}
    void editKey(const std::string&) override {}
};

SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// The window's picture at a point, as 0xRRGGBB.
uint32_t shown(SDL_Window* w, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xdeadbeefu;
    Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

void click(SDL_Window* w, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

// The window shows the device screen scaled into it, with black bars once its shape differs,
// and the mouse over it lands on the device's pixels.
TEST(WindowBackend, ShowsTheScreenBetweenBarsAndMapsTheMouseBack) {
    eng::BackendOptions o;
    o.pixelWidth = 200;
    o.pixelHeight = 400;
    o.windowScale = 0.5f;
    o.windowTitle = "window test";
    auto backend = eng::createBackend(o);
    auto screen = backend->screen();
    ASSERT_TRUE(screen && screen->ok()) << SDL_GetError();
    SDL_Window* w = theWindow();
    ASSERT_NE(w, nullptr);
    auto draw = [&] {
        screen->setTarget({});
        screen->clear(1, 0, 0, 1);
        // The right half green: the picture is the screen's, not flipped or shifted.
        screen->fillPolygon({{100, 0}, {200, 0}, {200, 400}, {100, 400}}, eng::Affine{}, eng::Color{0, 1, 0, 1});
        screen->present();
    };
    draw();
    EXPECT_EQ(shown(w, 10, 100), 0xff0000u);
    EXPECT_EQ(shown(w, 90, 100), 0x00ff00u);

    // 300 x 200: the screen is 100 x 200 between bars of 100.
    SDL_SetWindowSize(w, 300, 200);
    SDL_PumpEvents();
    draw();
    EXPECT_EQ(shown(w, 50, 100), 0x000000u) << "left bar";
    EXPECT_EQ(shown(w, 110, 100), 0xff0000u);
    EXPECT_EQ(shown(w, 190, 100), 0x00ff00u);
    EXPECT_EQ(shown(w, 250, 100), 0x000000u) << "right bar";

    // The window the screen's size: pixel for pixel.
    SDL_SetWindowSize(w, 200, 400);
    SDL_PumpEvents();
    draw();
    EXPECT_EQ(shown(w, 99, 200), 0xff0000u);
    EXPECT_EQ(shown(w, 100, 200), 0x00ff00u);

    SDL_SetWindowSize(w, 300, 200);
    SDL_PumpEvents();
    Sink sink;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    click(w, 150, 100);
    backend->pollEvents(sink);
    ASSERT_EQ(sink.pointers.size(), 1u);
    EXPECT_EQ(sink.pointers[0].phase, eng::TouchPhase::Began);
    EXPECT_NEAR(sink.pointers[0].x, 100, 0.01);
    EXPECT_NEAR(sink.pointers[0].y, 200, 0.01);
}
