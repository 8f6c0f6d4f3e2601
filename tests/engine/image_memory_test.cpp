// Decoded pictures and their copies are let go when no longer drawn, and come back on demand.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>
#include <SDL.h>
#include <SDL_image.h>
#include "engine/core/log.h"
#include "engine/display/image_cache.h"
#include "engine/display/object.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/scene/scene_manager.h"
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

// A picture of four coloured quarters, so that a shifted or cut copy shows at their edges.
std::string quarters(const std::filesystem::path& dir, int side) {
    std::string path = (dir / "quarters.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    const uint32_t colours[4] = {0xffff0000, 0xff00c000, 0xff0000ff, 0xffffff00};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = colours[(y >= side / 2) * 2 + (x >= side / 2)];
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// The screen's pixels (Argb, rows of its width).
std::vector<uint32_t> screenPixels(Engine& e, const std::filesystem::path& file, int& w) {
    EXPECT_TRUE(e.saveScreenshot(file.string()));
    SDL_Surface* s = IMG_Load(file.c_str());
    std::vector<uint32_t> px;
    if (!s) return px;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    w = c->w;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) px.push_back(static_cast<uint32_t*>(c->pixels)[y * (c->pitch / 4) + x]);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return px;
}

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

TEST_F(ImageMemoryTest, ATurnedPictureUnderAMaskKeepsOnlyThePartThatShows) {
    auto& copies = e().renderer().context().images();
    std::string mask = (docs_ / "white.png").string();
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(m, nullptr, 0xffffffff);
    IMG_SavePNG(m, mask.c_str());
    SDL_FreeSurface(m);
    auto group = e().stage().scenes().add<Group>();
    group->setPosition(400, 480);
    auto pic = group->add<Image>(quarters(docs_, 400), 400, 400);
    pic->rotation = 30;
    auto turnedBytes = [&] {
        size_t n = 0;
        for (auto& c : copies.held())
            if (c.turned && c.path == pic->path()) n += c.bytes;
        return n;
    };
    // Unmasked, the whole turned picture is made.
    frames(3);
    int w = 0;
    auto whole = screenPixels(e(), docs_ / "whole.png", w);
    size_t wholeBytes = turnedBytes();
    // Masked to a 100 x 100 window: only that part. The tint flickers by a hair so that the masked
    // result is drawn again every frame (a kept result would not draw the picture at all).
    group->setMask(mask, 100, 100);
    for (int i = 0; i < int(ImageTextures::kIdleFrames) + 3; ++i) {
        pic->tint = i % 2 ? Color{0.99f, 1, 1, 1} : Color{1, 1, 1, 1};
        frames(1);
    }
    pic->tint = {1, 1, 1, 1};
    float scale = e().renderer().context().pixelScale;
    int side = int(std::ceil(100 * scale)) + 1;
    size_t partBytes = turnedBytes();
    EXPECT_GT(partBytes, 0u);
    EXPECT_LE(partBytes, size_t(side * side * 4));
    EXPECT_GT(wholeBytes, 20 * partBytes);
    // And the window shows what the whole picture showed there.
    auto part = screenPixels(e(), docs_ / "part.png", w);
    ASSERT_EQ(part.size(), whole.size());
    Vec2 c = e().renderer().contentToScreen(400, 480);
    int cx = int(c.x), cy = int(c.y), r = int(48 * scale);
    int worst = 0;
    for (int y = cy - r; y < cy + r; ++y)
        for (int x = cx - r; x < cx + r; ++x) {
            uint32_t a = whole[size_t(y) * size_t(w) + size_t(x)], b = part[size_t(y) * size_t(w) + size_t(x)];
            for (int sh = 0; sh < 24; sh += 8)
                worst = std::max(worst, std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)));
        }
    EXPECT_LE(worst, 2);
    // Held still, the masked result is kept and drawn alone: the part's copy is let go too.
    frames(int(ImageTextures::kIdleFrames) + 3);
    EXPECT_EQ(turnedBytes(), 0u);
    auto kept = screenPixels(e(), docs_ / "kept.png", w);
    EXPECT_EQ(kept, part);
}

// A picture of one colour: with an alpha channel (RGBA PNG) or without one (RGB PNG).
std::string flat(const std::filesystem::path& file, uint32_t argb, bool withAlpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    SDL_Surface* out = withAlpha ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    IMG_SavePNG(out, file.c_str());
    if (out != s) SDL_FreeSurface(out);
    SDL_FreeSurface(s);
    return file.string();
}

TEST_F(ImageMemoryTest, AnOpaquePictureOverTheWholeScreenHidesWhatIsUnder) {
    auto& copies = e().renderer().context().images();
    RectF scr = e().renderer().screenInContent();
    auto underBytes = [&] {
        size_t n = 0;
        for (auto& c : copies.held())
            if (c.path == path_) n += c.bytes;
        return n;
    };
    struct Case {
        const char* what;
        bool withAlpha;
        uint32_t colour;
        float groupAlpha, tintAlpha, inset;
        bool hides, knownBeforeDrawn;
    };
    const Case cases[] = {
        {"opaque, no alpha channel", false, 0xff0000ff, 1, 1, 0, true, true},
        {"opaque pixels in an alpha channel", true, 0xff0000ff, 1, 1, 0, true, false},
        {"translucent pixels", true, 0x800000ff, 1, 1, 0, false, false},
        {"in a half-transparent group", false, 0xff0000ff, 0.5f, 1, 0, false, false},
        {"tinted half-transparent", false, 0xff0000ff, 1, 0.5f, 0, false, false},
        {"a little smaller than the screen", false, 0xff0000ff, 1, 1, 2, false, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto under = e().stage().scenes().add<Image>(path_, scr.w, scr.h);
        under->setAnchor(0, 0);
        under->setPosition(scr.x, scr.y);
        auto group = e().stage().scenes().add<Group>();
        group->alpha = c.groupAlpha;
        auto top = group->add<Image>(flat(docs_ / ("top" + std::to_string(i++) + ".png"), c.colour, c.withAlpha),
                                     scr.w - 2 * c.inset, scr.h - 2 * c.inset);
        top->setAnchor(0, 0);
        top->setPosition(scr.x + c.inset, scr.y + c.inset);
        top->tint.a = c.tintAlpha;
        // Drawn after the picture on top: never hidden by it.
        auto mark = e().stage().scenes().add<Rect>(20, 20);
        mark->setAnchor(0, 0);
        mark->setPosition(scr.x + scr.w / 2, scr.y + scr.h / 2);
        mark->fill = {1, 0, 0, 1};
        frames(1);
        // A picture known opaque from its header hides from the first frame: no copy is made.
        EXPECT_EQ(underBytes() == 0, c.knownBeforeDrawn);
        frames(int(ImageTextures::kIdleFrames) + 2);
        EXPECT_EQ(underBytes() == 0, c.hides);
        int w = 0;
        auto px = screenPixels(e(), docs_ / "shot.png", w);
        ASSERT_GT(w, 0);
        Vec2 m = e().renderer().contentToScreen(scr.x + scr.w / 2 + 10, scr.y + scr.h / 2 + 10);
        Vec2 q = e().renderer().contentToScreen(scr.x + 1, scr.y + 1);
        auto at = [&](Vec2 p) { return px[size_t(p.y) * size_t(w) + size_t(p.x)] & 0xffffffu; };
        EXPECT_EQ(at(m), 0xff0000u);
        if (c.hides) EXPECT_EQ(at(q), 0x0000ffu);
        else EXPECT_NE((at(q) >> 8) & 0xff, 0u);  // the green under shows, through it or beside it
        under->removeSelf();
        group->removeSelf();
        mark->removeSelf();
        frames(int(ImageTextures::kIdleFrames) + 2);
        ASSERT_EQ(underBytes(), 0u);
    }
}

}  // namespace

namespace {

// A scene of one picture at a size of its own, so that it has a copy.
class PictureScene : public Scene {
public:
    explicit PictureScene(std::string path) : path_(std::move(path)) {}
    void create(const nlohmann::json&) override {
        auto img = view().add<Image>(path_, 90, 45);
        img->setAnchor(0, 0);
    }
private:
    std::string path_;
};

size_t bytesOf(const ImageTextures& copies, const std::string& path) {
    size_t n = 0;
    for (auto& c : copies.held())
        if (c.path == path) n += c.bytes;
    return n;
}

// Copies held of the pictures whose path starts so.
size_t countOf(const ImageTextures& copies, const std::string& prefix) {
    size_t n = 0;
    for (auto& c : copies.held()) n += c.path.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

// The copies of the scene that went are kept for the way back, and only until the next scene goes.
TEST_F(ImageMemoryTest, TheCopiesOfASceneThatWentWaitForTheWayBackOnly) {
    auto& copies = e().renderer().context().images();
    std::string other = (docs_ / "other.png").string(), third = (docs_ / "third.png").string();
    std::filesystem::copy_file(path_, other);
    std::filesystem::copy_file(path_, third);
    e().scenes().registerScene("first", [this] { return std::make_unique<PictureScene>(path_); });
    e().scenes().registerScene("second", [other] { return std::make_unique<PictureScene>(other); });
    e().scenes().registerScene("third", [third] { return std::make_unique<PictureScene>(third); });
    e().scenes().gotoScene("first");
    frames(2);
    ASSERT_GT(bytesOf(copies, path_), 0u);
    SceneOptions slide;
    slide.effect = "slideLeft";
    slide.time = 300;
    e().scenes().gotoScene("second", slide);
    // While the scenes slide both are drawn, and both keep their copies.
    e().advance(100);
    frames(1);
    EXPECT_GT(bytesOf(copies, path_), 0u);
    EXPECT_GT(bytesOf(copies, other), 0u);
    e().advance(400);
    frames(int(ImageTextures::kIdleFrames) + 2);
    EXPECT_GT(bytesOf(copies, path_), 0u) << "the scene that went keeps its copy for the way back";
    // Onwards instead: the first scene's copy goes, the second's waits.
    e().scenes().gotoScene("third");
    frames(2);
    EXPECT_EQ(bytesOf(copies, path_), 0u);
    EXPECT_GT(bytesOf(copies, other), 0u);
    // Back: drawn from the kept copy, the picture is not decoded again.
    ImageCache::instance().letGoAll();
    e().scenes().gotoScene("second");
    frames(2);
    EXPECT_GT(bytesOf(copies, other), 0u);
    EXPECT_EQ(ImageCache::instance().heldBytes(), 0u) << "decoded again";
}

TEST_F(ImageMemoryTest, PastTheFramesBudgetACopyOfAnotherSizeStandsInAndNoWholePictureIsHeld) {
    auto& copies = e().renderer().context().images();
    const int n = RenderContext::kRescalesPerFrame + 6;
    // Pictures never drawn before, more than the budget: each gets its own copy at once.
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        paths.push_back((docs_ / ("p" + std::to_string(i) + ".png")).string());
        std::filesystem::copy_file(path_, paths.back());
        auto img = e().stage().scenes().add<Image>(paths.back(), 50, 25);
        img->setAnchor(0, 0);
        img->setPosition(float(i % 6) * 52, float(i / 6) * 27);
    }
    frames(1);
    for (auto& c : copies.held()) EXPECT_GE(c.w, 0) << c.path << " held as it is";
    EXPECT_EQ(countOf(copies, (docs_ / "p").string()), size_t(n));
    e().stage().scenes().removeAll();
    // One picture at more sizes than the budget in one frame (an animation through sizes): past
    // the budget the nearest copy is drawn, and the rest are made in the next frames.
    for (int i = 0; i < n; ++i) {
        auto img = e().stage().scenes().add<Image>(path_, float(40 + i), 20);
        img->setAnchor(0, 0);
        img->setPosition(0, float(i) * 22);
    }
    frames(1);
    EXPECT_EQ(countOf(copies, path_), size_t(RenderContext::kRescalesPerFrame)) << "the budget holds";
    for (auto& c : copies.held()) EXPECT_GE(c.w, 0) << c.path << " held as it is";
    frames(2);
    EXPECT_EQ(countOf(copies, path_), size_t(n));
}

TEST_F(ImageMemoryTest, OverTheirBudgetCopiesStillDrawnAreNotMadeAgain) {
    auto& copies = e().renderer().context().images();
    RectF scr = e().renderer().screenInContent();
    const int pw = e().renderer().pixelWidth(), ph = e().renderer().pixelHeight();
    const size_t screen = size_t(pw) * size_t(ph) * 4;
    const int n = int(copies.capBytes() / screen);  // one more goes over the budget
    auto layer = [&](const std::string& path, bool under) {
        auto img = std::make_shared<Image>(path, scr.w, scr.h);
        if (under) e().stage().scenes().insertAt(0, img);
        else e().stage().scenes().insertAt(e().stage().scenes().children().size(), img);
        img->setAnchor(0, 0);
        img->setPosition(scr.x, scr.y);
        img->alpha = 0.5f;  // translucent: none hides the others
    };
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        paths.push_back((docs_ / ("layer" + std::to_string(i) + ".png")).string());
        std::filesystem::copy_file(path_, paths.back());
        layer(paths.back(), false);
    }
    frames(2);
    auto ids = [&] {
        std::vector<TextureId> out;
        for (auto& p : paths) out.push_back(copies.nearest(p, pw, ph));
        return out;
    };
    auto before = ids();
    for (auto& t : before) ASSERT_TRUE(t);
    frames(1);  // asking marked them used: now they were last drawn the frame before

    // A new picture drawn first: its copy goes over the budget, but the others are drawn later
    // in the same frame and are kept.
    std::string first = (docs_ / "first.png").string();
    std::filesystem::copy_file(path_, first);
    layer(first, true);
    frames(2);
    EXPECT_GT(bytesOf(copies, first), 0u);
    EXPECT_EQ(ids(), before);
}

// Spinning, a turned picture makes no turned copy until it stops; sliding, it makes one, placed
// to the whole pixel, for all the places it passes and where it stops.
TEST_F(ImageMemoryTest, ATurnedPictureOnTheMoveMakesNoTurnedCopyPerFrame) {
    auto& copies = e().renderer().context().images();
    auto img = e().stage().scenes().add<Image>(path_, 100, 50);
    img->setPosition(100, 200);
    auto turnedCopies = [&] {
        size_t n = 0;
        for (auto& c : copies.held()) n += c.path == path_ && c.turned;
        return n;
    };
    for (int i = 0; i < 12; ++i) {
        img->rotation = 7 + 3.f * float(i);
        frames(1);
    }
    EXPECT_EQ(turnedCopies(), 0u);
    for (int i = 1; i <= 12; ++i) {
        img->setPosition(100 + 0.3f * float(i), 200 + 0.7f * float(i));  // a slide, to fractions of a pixel
        frames(1);
    }
    EXPECT_EQ(turnedCopies(), 1u);
    frames(3);
    EXPECT_EQ(turnedCopies(), 1u) << "at rest it keeps the copy it slid with";
}

TEST_F(ImageMemoryTest, ABackgroundLargerThanTheScreenHoldsOnlyWhatShowsAndLooksTheSame) {
    auto& copies = e().renderer().context().images();
    RectF scr = e().renderer().screenInContent();
    const int pw = e().renderer().pixelWidth(), ph = e().renderer().pixelHeight();
    std::string pic = quarters(docs_, 300);
    auto img = e().stage().scenes().add<Image>(pic, scr.w * 1.5f, scr.h * 1.4f);
    img->setAnchor(0, 0);
    auto at = [&](float dx) { img->setPosition(scr.x - scr.w * 0.31f + dx, scr.y - scr.h * 0.173f); };
    // On the move it is drawn from the whole copy...
    at(7.3f);
    frames(1);
    at(0);
    frames(1);
    int w = 0;
    auto moving = screenPixels(e(), docs_ / "moving.png", w);
    // ...and once at rest from a copy of the part on the screen, the same pixels.
    frames(2);
    auto still = screenPixels(e(), docs_ / "still.png", w);
    ASSERT_FALSE(moving.empty());
    EXPECT_TRUE(moving == still);
    // Past the idle frames only the part is held.
    frames(int(ImageTextures::kIdleFrames) + 2);
    size_t held = 0;
    for (auto& c : copies.held())
        if (c.path == pic) held += c.bytes;
    EXPECT_LE(held, size_t(pw) * size_t(ph) * 4);
    EXPECT_GT(held, 0u);
}

// A background as wide as the screen and taller, sliding in sideways as a scene does: from its
// first frame to rest it holds one copy, of the rows on the screen.
TEST_F(ImageMemoryTest, ABackgroundSlidingInHoldsOnlyTheRowsOnTheScreenAllTheWay) {
    auto& copies = e().renderer().context().images();
    RectF scr = e().renderer().screenInContent();
    const int pw = e().renderer().pixelWidth(), ph = e().renderer().pixelHeight();
    std::string pic = quarters(docs_, 300);
    auto img = e().stage().scenes().add<Image>(pic, scr.w, scr.h * 2.2f);  // a copy past the 4 MB that part it
    img->setAnchor(0, 0);
    auto held = [&] {
        std::pair<size_t, size_t> n{0, 0};  // copies, bytes
        for (auto& c : copies.held())
            if (c.path == pic) ++n.first, n.second += c.bytes;
        return n;
    };
    for (int i = 10; i >= 0; --i) {
        img->setPosition(scr.x + scr.w * 0.077f * float(i), scr.y - scr.h * 0.2f);
        frames(1);
        EXPECT_EQ(held().first, 1u) << "frame " << i;
        EXPECT_LE(held().second, size_t(pw) * size_t(ph + 1) * 4) << "frame " << i;
    }
    frames(3);
    EXPECT_EQ(held().first, 1u) << "at rest the same copy";
}

TEST_F(ImageMemoryTest, AtRestAfterASecondOnlyTheCopiesOnTheScreenAreHeld) {
    auto& cache = ImageCache::instance();
    auto& copies = e().renderer().context().images();
    auto shown = e().stage().scenes().add<Image>(path_, 100, 50);
    auto gone = e().stage().scenes().add<Image>(path_, 60, 30);
    frames(2);
    gone->removeSelf();
    frames(1);
    ASSERT_GT(cache.heldBytes(), 0u);
    ASSERT_EQ(copies.count(), 2u);
    e().advance(500);
    EXPECT_EQ(copies.count(), 2u) << "not yet at rest long enough";
    e().advance(1000);
    EXPECT_EQ(cache.heldBytes(), 0u);
    ASSERT_EQ(copies.count(), 1u);
    EXPECT_EQ(copies.held()[0].w, int(std::lround(100 * e().renderer().context().pixelScale)));
    frames(1);  // the screen comes back without decoding anything
    EXPECT_EQ(cache.heldBytes(), 0u);
    (void)shown;
}

TEST_F(ImageMemoryTest, ATurnedCopyHoldsOnlyWhatIsNotClear) {
    // A small square in the middle of a wide clear picture, turned and at rest.
    std::string pic = (docs_ / "speck.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0x00000000);
    SDL_Rect sq{180, 180, 40, 40};
    SDL_FillRect(s, &sq, 0xffff0000);
    IMG_SavePNG(s, pic.c_str());
    SDL_FreeSurface(s);
    auto& copies = e().renderer().context().images();
    float k = 1 / e().renderer().context().pixelScale;  // content units a pixel
    auto img = e().stage().scenes().add<Image>(pic, 400 * k, 400 * k);
    img->setPosition(300 * k, 400 * k);
    img->rotation = 10;
    frames(3);
    size_t turned = 0;
    for (auto& c : copies.held())
        if (c.path == pic && c.turned) turned += c.bytes;
    ASSERT_GT(turned, 0u);
    EXPECT_LT(turned, size_t(60 * 60 * 4)) << "the clear corners are not held";
    // Drawn where the square turns to: its middle red, a little beside it clear.
    int w = 0;
    auto px = screenPixels(e(), docs_ / "shot.png", w);
    ASSERT_GT(w, 0);
    Vec2 mid = e().renderer().contentToScreen(300 * k, 400 * k);
    EXPECT_EQ(px[size_t(mid.y) * size_t(w) + size_t(mid.x)] & 0xffffffu, 0xff0000u);
    EXPECT_NE(px[size_t(mid.y) * size_t(w) + size_t(mid.x + 40)] & 0xffffffu, 0xff0000u);
}

TEST_F(ImageMemoryTest, AnOpaquePictureThatCannotBeDecodedHidesNothing) {
    // A PNG whose header says opaque but whose pixels are cut off: the screen is still cleared
    // under it, not left showing the last frame.
    RectF scr = e().renderer().screenInContent();
    std::string whole = flat(docs_ / "whole.png", 0xff0000ff, false), broken = (docs_ / "broken.png").string();
    {
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(broken, std::ios::binary) << bytes.substr(0, 60);
    }
    auto green = e().stage().scenes().add<Rect>(scr.w, scr.h);
    green->setAnchor(0, 0);
    green->setPosition(scr.x, scr.y);
    green->fill = {0, 1, 0, 1};
    frames(1);
    green->removeSelf();
    LogCapture log;
    auto pic = e().stage().scenes().add<Image>(broken, scr.w, scr.h);
    pic->setAnchor(0, 0);
    pic->setPosition(scr.x, scr.y);
    frames(3);
    int w = 0;
    auto px = screenPixels(e(), docs_ / "shot.png", w);
    ASSERT_GT(w, 0);
    Vec2 mid = e().renderer().contentToScreen(scr.x + scr.w / 2, scr.y + scr.h / 2);
    EXPECT_EQ(px[size_t(mid.y) * size_t(w) + size_t(mid.x)] & 0xffffffu, 0u);
}
