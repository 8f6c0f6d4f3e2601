#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <fstream>
#include <functional>
#include "engine/display/object.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

struct Pixels {
    SDL_Surface* s = nullptr;
    explicit Pixels(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Pixels() {
        if (s) SDL_FreeSurface(s);
    }
    SDL_Color at(int x, int y) const {
        uint32_t p = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
        return {Uint8(p & 0xff), Uint8((p >> 8) & 0xff), Uint8((p >> 16) & 0xff), Uint8(p >> 24)};
    }
};

// A 64 x 64 picture, pure red: written once for the tests.
std::string redPicture(const std::filesystem::path& dir) {
    std::string path = (dir / "red.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// A 64 x 64 mask: white where `inside` holds, black elsewhere.
std::string writeMask(const std::filesystem::path& path, const std::function<bool(int, int)>& inside) {
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(m->pixels)[y * (m->pitch / 4) + x] = inside(x, y) ? 0xffffffffu : 0xff000000u;
    IMG_SavePNG(m, path.string().c_str());
    SDL_FreeSurface(m);
    return path.string();
}

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        start("iphone4");               // 640 x 960 pixels
        e().setContentSize(800, 1200);  // 0.8 pixels per unit
        auto bg = e().stage().background().add<Rect>(800, 1200);
        bg->setAnchor(0, 0);
        bg->fill = {0, 0, 1, 1};
    }
    Pixels frame() {
        e().drawFrame();
        std::string path = (docs_ / "frame.png").string();
        EXPECT_TRUE(e().renderer().savePNG(path));
        return Pixels(path);
    }
    // Draws the screen, then g alone offscreen (through the renderer), and counts the pixels of
    // the top left side x side square that differ (alpha too when asked); -1 when g cannot be drawn.
    int differFromAlone(Group& g, int side, bool alpha) {
        Pixels screen = frame();
        std::string path = (docs_ / "alone.png").string();
        if (!e().renderer().captureObject(g, path)) return -1;
        Pixels alone(path);
        if (!alone.s || alone.s->w != side) return -1;
        int differ = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                SDL_Color a = screen.at(x, y), b = alone.at(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b || (alpha && a.a != b.a)) ++differ;
            }
        return differ;
    }
};

}  // namespace

TEST_F(RenderTest, ImagesDrawAtTheirContentPositionScaledToTheScreen) {
    auto img = e().stage().scenes().add<Image>(redPicture(docs_));
    EXPECT_TRUE(img->loaded());
    EXPECT_FLOAT_EQ(img->width(), 64);
    img->setSize(200, 100);
    img->setAnchor(0, 0);
    img->setPosition(100, 200);  // pixels 80..240 x 160..240
    Pixels p = frame();
    ASSERT_TRUE(p.s);
    EXPECT_EQ(p.s->w, 640);
    EXPECT_EQ(p.at(100, 200).r, 255);
    EXPECT_EQ(p.at(100, 200).b, 0);
    EXPECT_EQ(p.at(70, 200).b, 255);   // left of it: background
    EXPECT_EQ(p.at(100, 250).b, 255);  // below it
}

TEST_F(RenderTest, PicturesOfADenseFolderHaveTheirNaturalSizeInContentUnits) {
    std::string red = redPicture(docs_);
    auto& cache = ImageCache::instance();
    cache.setPixelsPerUnit(docs_.string() + "/", 2);
    auto img = e().stage().scenes().add<Image>(red);
    EXPECT_FLOAT_EQ(img->width(), 32);
    EXPECT_FLOAT_EQ(img->height(), 32);
    cache.setPixelsPerUnit(docs_.string() + "/", 1);
    EXPECT_EQ(cache.resolve("res/ui/a.png"), cache.resolve("ui/a.png"));
    EXPECT_EQ(cache.pixelsPerUnit("elsewhere/a.png"), 1);
}

TEST_F(RenderTest, DesaturationGreysAndTintMultiplies) {
    std::string red = redPicture(docs_);
    auto full = e().stage().scenes().add<Image>(red, 100, 100);
    full->setPosition(100, 100);
    full->desaturate = 1;
    auto half = e().stage().scenes().add<Image>(red, 100, 100);
    half->setPosition(300, 100);
    half->desaturate = 0.5f;
    auto tinted = e().stage().scenes().add<Image>(red, 100, 100);
    tinted->setPosition(500, 100);
    tinted->tint = {0.5f, 1, 1, 1};
    Pixels p = frame();
    SDL_Color g = p.at(80, 80), h = p.at(240, 80), t = p.at(400, 80);
    EXPECT_NEAR(g.r, 76, 3);  // 0.299 of red
    EXPECT_NEAR(g.g, 76, 3);
    EXPECT_NEAR(g.b, 76, 3);
    EXPECT_NEAR(h.r, (255 + 76) / 2, 3);
    EXPECT_NEAR(h.g, 38, 3);
    EXPECT_NEAR(t.r, 128, 2);
    EXPECT_EQ(t.g, 0);
}

TEST_F(RenderTest, MaskHidesWhereItIsDarkAndMissingFilesDrawAnEmptyBox) {
    std::string red = redPicture(docs_);
    std::string maskPath = writeMask(docs_ / "disc.png", [](int x, int y) {
        return (x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 30 * 30;
    });
    auto g = e().stage().scenes().add<Group>();
    g->setPosition(400, 600);
    g->add<Image>(red, 300, 300);
    g->setMask(maskPath, 300, 300);
    auto missing = e().stage().scenes().add<Image>("no/such/picture.png", 100, 50);
    missing->setPosition(100, 1000);
    EXPECT_FALSE(missing->loaded());
    Pixels p = frame();
    SDL_Color centre = p.at(320, 480), corner = p.at(320 - 110, 480 - 110);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.b, 0);
    EXPECT_EQ(corner.b, 255);  // the background shows through the masked corner
    EXPECT_EQ(corner.r, 0);
    // The empty box: a grey outline, the inside untouched.
    SDL_Color edge = p.at(int((100 - 50) * 0.8) + 0, int(1000 * 0.8));
    SDL_Color inside = p.at(80, 800);
    EXPECT_GT(edge.r, 50);
    EXPECT_EQ(inside.r, 0);
}

TEST_F(RenderTest, AFilteredPictureInsideAMaskedGroupOfTheSameSize) {
    // Nested effects must not draw into the texture the outer one is still using.
    std::string red = redPicture(docs_);
    std::string maskPath = writeMask(docs_ / "square.png",
                                     [](int x, int y) { return x >= 16 && x < 48 && y >= 16 && y < 48; });
    auto g = e().stage().scenes().add<Group>();
    g->setPosition(400, 600);
    auto under = g->add<Rect>(300, 300);
    under->fill = {0, 1, 0, 1};
    auto img = g->add<Image>(red, 300, 300);
    img->desaturate = 1;
    img->alpha = 0.5f;  // the green below must still show through
    g->setMask(maskPath, 300, 300);
    Pixels p = frame();
    SDL_Color centre = p.at(320, 480), corner = p.at(320 - 100, 480 - 100);
    EXPECT_NEAR(centre.r, 38, 4);  // half grey over green, inside the mask
    EXPECT_NEAR(centre.g, (255 + 76) / 2, 4);
    EXPECT_EQ(corner.b, 255);  // the background outside it
    EXPECT_EQ(corner.r, 0);
}

TEST_F(RenderTest, TextWithAMissingFontStillDrawsWithTheFallback) {
    auto t = e().stage().scenes().add<Text>("لغز رقم 12", "NoSuchFont-Bold", 60);
    t->setPosition(400, 300);
    EXPECT_TRUE(t->layout().usedFallback);
    EXPECT_GT(t->width(), 100);
    Pixels p = frame();
    // Somewhere in its box the white glyphs cover the blue background.
    RectF b = t->contentBounds();
    int lit = 0;
    for (int y = int(b.y * 0.8f); y < int((b.y + b.h) * 0.8f); ++y)
        for (int x = int(b.x * 0.8f); x < int((b.x + b.w) * 0.8f); ++x)
            if (p.at(x, y).r > 200) ++lit;
    EXPECT_GT(lit, 100);
}

TEST_F(RenderTest, CaptureOfAGroupIsTheSizeOfItsBounds) {
    auto g = e().stage().scenes().add<Group>();
    g->setPosition(200, 200);
    auto r = g->add<Rect>(250, 125);
    r->fill = {0, 1, 0, 1};
    std::string path = (docs_ / "cap.png").string();
    ASSERT_TRUE(e().renderer().captureObject(*g, path));
    Pixels p(path);
    ASSERT_TRUE(p.s);
    EXPECT_EQ(p.s->w, 200);
    EXPECT_EQ(p.s->h, 100);
    EXPECT_EQ(p.at(100, 50).g, 255);
}

TEST_F(RenderTest, APictureAHairUnderWholePixelsCoversItsLastColumnAndRow) {
    auto img = e().stage().scenes().add<Image>(redPicture(docs_), 124.9999f, 124.9999f);
    img->setAnchor(0, 0);
    img->setPosition(100, 100);  // pixels 80 up to 99.9999 wide: a copy of 100 x 100
    Pixels p = frame();
    EXPECT_EQ(p.at(179, 130).r, 255);
    EXPECT_EQ(p.at(130, 179).r, 255);
    EXPECT_EQ(p.at(180, 130).b, 255);
    EXPECT_EQ(p.at(130, 180).b, 255);
}

// A 64 x 64 picture of opaque noise.
static std::string noisePicture(const std::filesystem::path& dir) {
    std::string path = (dir / "noise.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
    uint32_t v = 12345;
    for (int i = 0; i < 64 * 64; ++i) {
        v = v * 1103515245u + 12345u;
        static_cast<uint32_t*>(s->pixels)[i] = 0xff000000u | (v >> 8);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

TEST_F(RenderTest, ALargeTranslucentFillOnTheScreenBlendsAsTheRendererDoes) {
    // On the screen a large fill is blended by the device itself; drawn offscreen it goes
    // through the renderer. Both must give the same pixels.
    auto g = e().stage().scenes().add<Group>();
    auto pic = g->add<Image>(noisePicture(docs_), 400, 400);
    pic->setAnchor(0, 0);
    auto dim = g->add<Rect>(400, 400);
    dim->setAnchor(0, 0);
    dim->fill = {0.2f, 0.6f, 0.9f, 0.37f};
    EXPECT_EQ(differFromAlone(*g, 320, false), 0);
}

TEST_F(RenderTest, AMaskedGroupShowsWhatChangesInsideIt) {
    std::string maskPath = writeMask(docs_ / "all.png", [](int, int) { return true; });
    auto g = e().stage().scenes().add<Group>();
    g->setPosition(400, 600);
    auto img = g->add<Image>(redPicture(docs_), 300, 300);
    g->setMask(maskPath, 300, 300);
    EXPECT_EQ(frame().at(320, 480).r, 255);
    EXPECT_EQ(frame().at(320, 480).r, 255);  // drawn again as it was
    img->tint = {0.5f, 1, 1, 1};
    EXPECT_NEAR(frame().at(320, 480).r, 128, 2);
    img->x = 200;  // moved right: its left part uncovers the group's left side
    Pixels moved = frame();
    EXPECT_EQ(moved.at(320 - 100, 480).b, 255);
    EXPECT_NEAR(moved.at(320 + 100, 480).r, 128, 2);
    g->alpha = 0.5f;
    SDL_Color faded = frame().at(320 + 100, 480);
    EXPECT_NEAR(faded.r, 64, 2);
    EXPECT_NEAR(faded.b, 128, 2);
}

// A 128 x 128 picture of noise whose pixels are clear, opaque or anything between: one by one,
// or in runs of a random length up to `run` (a picture's clear margins, its opaque middle).
static std::string noiseWithAlpha(const std::filesystem::path& dir, int run = 1) {
    std::string path = (dir / ("noise-alpha-" + std::to_string(run) + ".png")).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ABGR8888);
    uint32_t v = 777, a = 0;
    int left = 0;
    for (int i = 0; i < 128 * 128; ++i) {
        v = v * 1103515245u + 12345u;
        if (left-- <= 0) {
            a = (v >> 4) % 3 == 0 ? 0u : (v >> 4) % 3 == 1 ? 255u : 1u + (v >> 24) % 254u;
            left = int((v >> 12) % uint32_t(run));
        }
        uint32_t pa = a == 0 || a == 255 ? a : (v >> 24);
        static_cast<uint32_t*>(s->pixels)[i] = (pa << 24) | ((v >> 8) & 0xffffffu);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

TEST_F(RenderTest, APictureBlendedOnTheScreenMatchesTheRenderersBlend) {
    // On the screen a picture at its own size is blended by the device; offscreen the renderer
    // blends it. Plain, faded and tinted, the pixels must be the same.
    struct Case {
        float alpha;
        Color tint;
    } cases[] = {{1, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 1}}, {1, {0.5f, 0.8f, 1, 1}}, {0.3f, {1, 0.2f, 0.7f, 1}}};
    for (int run : {1, 60}) {
        std::string noise = noiseWithAlpha(docs_, run);
        for (const Case& c : cases) {
            auto g = e().stage().scenes().add<Group>();
            auto under = g->add<Rect>(160, 160);
            under->setAnchor(0, 0);
            under->fill = {0.9f, 0.4f, 0.1f, 1};
            auto pic = g->add<Image>(noise, 160, 160);  // 128 pixels: the picture as it is
            pic->setAnchor(0, 0);
            pic->alpha = c.alpha;
            pic->tint = c.tint;
            EXPECT_EQ(differFromAlone(*g, 128, true), 0)
                << "runs " << run << " alpha " << c.alpha << " tint " << c.tint.r << " " << c.tint.g << " " << c.tint.b;
            g->removeSelf();
        }
    }
}

// A card drawn the same frame after frame is blended from a kept picture of its pixels from
// the second frame on: it must give the pixels the renderer gave the first time, and follow a
// change of colour at once.
TEST_F(RenderTest, ARoundedCardDrawnAgainKeepsItsPixels) {
    auto pic = e().stage().scenes().add<Image>(noisePicture(docs_), 800, 1200);
    pic->setAnchor(0, 0);
    auto card = e().stage().scenes().add<Rect>(600, 500, 40);
    card->setPosition(400, 600);
    card->fill = {0.95f, 0.9f, 0.75f, 0.8f};
    card->stroke = {0.7f, 0.5f, 0.1f, 0.9f};
    card->strokeWidth = 6;
    auto count = [](const Pixels& a, const Pixels& b) {
        int differ = 0;
        for (int y = 0; y < a.s->h; ++y)
            for (int x = 0; x < a.s->w; ++x) {
                SDL_Color p = a.at(x, y), q = b.at(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
            }
        return differ;
    };
    auto pixelsOf = [&](int frames) {
        for (int i = 1; i < frames; ++i) e().drawFrame();
        return frame();
    };
    Pixels first = pixelsOf(1);
    ASSERT_TRUE(first.s);
    Pixels kept = pixelsOf(3);
    EXPECT_EQ(count(first, kept), 0);
    card->fill.a = 0.5f;
    Pixels lighter = pixelsOf(1), lighterKept = pixelsOf(3);
    EXPECT_GT(count(first, lighter), 1000) << "the new colour shows at once";
    EXPECT_EQ(count(lighter, lighterKept), 0);
}
