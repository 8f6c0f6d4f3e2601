// The committed interface images and sounds: present, decodable, in the proportions the
// screens draw them at, pressed forms darker than their buttons, sounds at one loudness.
#include "engine/core/source_dir.h"
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Decodes the committed pictures and sounds with SDL and measures them against their manifests and
// against numbers the layout relies on. ArtImages reads the picture manifest once for its whole
// suite into byPath_; its tests load files with loadRgba() and sample them with pixelAt() or
// meanLuma(). ArtSounds opens a dummy audio device before each test, because decoding converts to
// the device's format, and then feeds the samples from decode() to loudestWindowDb() and
// pitchHz().
const fs::path kRoot = NASMA_SOURCE_DIR;

// With exceptions off, text that is not JSON gives a discarded value, for which is_object() is
// false; tests that use a manifest check that before they index it.
json readJson(const fs::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in.good()) << p;
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Hands the surface back to SDL, which allocated it. unique_ptr does not call its deleter for
// null, so a failed load needs no special case.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Loaded and converted to RGBA so pixels can be read the same way for PNG and JPEG.
Surface loadRgba(const std::string& path) {
    Surface raw(IMG_Load((kRoot / path).string().c_str()));
    if (!raw) return nullptr;
    // The conversion makes a second surface, and raw frees the first on return. Null means that
    // loading or converting failed, with the reason left in SDL's error text.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// The surface must come from loadRgba(): RGBA32 puts the bytes in the order red, green, blue,
// alpha on either endianness, four to a pixel. Rows are pitch bytes apart, which may be more than
// 4 * w. The pixel at x = 3 starts at byte 12 of its row. Coordinates are not checked against the
// size.
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Mean brightness of the opaque parts, weighted by opacity.
double meanLuma(SDL_Surface* s) {
    double sum = 0, weight = 0;
    // Every second pixel of every second row is enough for a mean and costs a quarter of the work.
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2) {
            SDL_Color c = pixelAt(s, x, y);
            double a = c.a / 255.0;
            // An opaque pixel of brightness 200 beside one of 100 with alpha 51 (0.2) gives (200 +
            // 20) / 1.2, about 183, so faint edges and shadows count for little.
            sum += a * (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
            weight += a;
        }
    // A fully transparent picture has no weight to divide by and counts as black.
    return weight > 0 ? sum / weight : 0;
}

// The manifest is static because SetUpTestSuite runs once, before the first test, and the tests
// share what it read. They must not change it.
class ArtImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // IMG_Init returns the formats it has ready, so both bits are asked for and both must come
        // back.
        ASSERT_EQ(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG), IMG_INIT_PNG | IMG_INIT_JPG);
        manifest_ = readJson(kRoot / "res/ui/manifest.json");
        ASSERT_TRUE(manifest_.is_object());
        // Keyed by the path relative to the source folder, such as "res/ui/cam.png". A path listed
        // twice would keep its last entry.
        for (const auto& e : manifest_["images"]) byPath_[e["path"].get<std::string>()] = e;
    }
    static json manifest_;
    static std::map<std::string, json> byPath_;
};
json ArtImages::manifest_;
std::map<std::string, json> ArtImages::byPath_;

TEST_F(ArtImages, EveryImageLoadsAtItsListedPixelSize) {
    const double ppu = manifest_["pixelsPerUnit"].get<double>();
    ASSERT_GE(ppu, 1.5) << "images must stay sharp on a 1080-pixel-wide phone";
    // Keeps the loop below from passing on a manifest that lost its entries.
    ASSERT_GT(byPath_.size(), 100u);
    for (const auto& [path, e] : byPath_) {
        SCOPED_TRACE(path);
        Surface s(IMG_Load((kRoot / path).string().c_str()));
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, e["pixels"][0].get<int>());
        EXPECT_EQ(s->h, e["pixels"][1].get<int>());
        // the file's proportions are the drawn proportions
        double w = e["size"][0].get<double>(), h = e["size"][1].get<double>();
        // The pixel count is a rounded product, so one pixel either way is allowed: 85 units at
        // 1.5 pixels per unit make 127.5, and both 127 and 128 pass.
        EXPECT_NEAR(s->w, w * ppu, 1.0);
        EXPECT_NEAR(s->h, h * ppu, 1.0);
    }
}

// Proportions the screens lay out by: a picture drawn in other proportions looks squashed.
TEST_F(ArtImages, LayoutProportions) {
    const struct {
        const char* path;
        double widthOverHeight;
    } cases[] = {
        {"res/ui/background.png", 800.0 / 1422},
        {"res/ui/background_mainmenu.png", 800.0 / 1422},
        {"res/ui/dialog_big_top.png", 762.0 / 85},
        {"res/ui/Title-Rectangle2.png", 6.8667},
        {"res/ui/Title-Rectangle.png", 618.0 / 96},
        {"res/ui/question_mask.png", 469.0 / 350},
        {"res/ui/button_day.png", 232.0 / 240},
        {"res/ui/button_day_a_down.png", 232.0 / 240},
        {"res/ui/button_day_prize.png", 232.0 / 283},
        {"res/ui/dialog_gift_button.png", 220.0 / 228},
        {"res/ui/dialog_gift_confirm.png", 762.0 / 102},
        {"res/ui/ok-Rectangle-1.png", 618.0 / 102},
        {"res/ui/dialog_big_button.png", 718.0 / 169},
        {"res/ui/Hint-R.png", 302.0 / 102},
        {"res/ui/Hint-used-L.png", 302.0 / 102},
        {"res/ui/button_iphone.png", 142.0 / 184},
        {"res/ui/button_play.png", 1.0},
        {"res/ui/ad_nasma3.png", 220.0 / 200},
        {"res/ui/buttonMask2.jpg", 86.0 / 82},
        {"res/ui/shutter.png", 1.0},
        {"res/ui/cam.png", 1.0},
        {"res/ui/board_piecewhite_filled.png", 1.0},
        {"res/ui/dialog_deco_top.png", 658.0 / 235},
        {"res/ui/dialog_deco_top_w.png", 720.0 / 235},
        {"res/ui/moon/moon_day15.png", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Surface s = loadRgba(c.path);
        ASSERT_TRUE(s) << IMG_GetError();
        // Dividing the two ratios makes the tolerance one percent for wide and square pictures
        // alike. For 762 by 85, a file of 1524 by 171 is off by 0.6 percent and passes, while 1524
        // by 172 is off by 1.2 percent and fails.
        EXPECT_NEAR(double(s->w) / s->h / c.widthOverHeight, 1.0, 0.01);
    }
}

// The numbered moons and the share icons follow a pattern, so the list is built the same way: 3
// fixed names, 15 moons and 4 services with 4 forms, 34 in all. Each must be both in the manifest
// and on disk.
TEST_F(ArtImages, FamiliesBuiltByNameAreComplete) {
    std::vector<std::string> want = {"res/ui/mainmenu_logotype_ramadan2.png", "res/ui/share/share-icon-Que-1.png",
                                     "res/ui/share/share-icon-Que-2.png"};
    for (int k = 1; k <= 15; ++k) want.push_back("res/ui/moon/moon_day" + std::to_string(k) + ".png");
    for (const char* svc : {"facebook", "twitter", "instagram", "whatsapp"})
        for (const char* form : {"-icon-1", "-icon-2", "-q-1", "-q-2"})
            want.push_back(std::string("res/ui/share/") + svc + form + ".png");
    for (const auto& p : want) EXPECT_TRUE(byPath_.count(p) && fs::exists(kRoot / p)) << p;
}

// Every pressed form: same size as its button, and visibly darker.
TEST_F(ArtImages, PressedFormsAreDarker) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Replaces the last occurrence of from and returns an empty string when there is none, which
    // is how names that are no pressed form drop out. "button_day_a_down.png" becomes
    // "button_day_a.png".
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        auto at = s.rfind(from);
        return at == std::string::npos ? std::string() : s.replace(at, from.size(), to);
    };
    for (const auto& [path, e] : byPath_) {
        // Each pair is the pressed form's mark and its button's. The numbers do not all run one
        // way: 2 is the pressed form for -Rectangle-, -q- and -Que-, but for -icon- it is 1.
        for (auto [down, up] : {std::pair{"_down.png", ".png"},
                                {"-used-", "-"},
                                {"-Rectangle-2", "-Rectangle-1"},
                                {"-q-2.png", "-q-1.png"},
                                {"-Que-2.png", "-Que-1.png"},
                                {"-icon-1.png", "-icon-2.png"}}) {
            std::string normal = replaced(path, down, up);
            if (!normal.empty() && normal != path) pairs.emplace_back(normal, path);
        }
    }
    // Were the files renamed so that the marks no longer match, the loop would have nothing to
    // check; this count makes that a failure.
    ASSERT_GE(pairs.size(), 30u);
    for (const auto& [normal, pressed] : pairs) {
        SCOPED_TRACE(pressed);
        // A pressed form without a button in the manifest stops the test instead of being passed
        // over.
        ASSERT_TRUE(byPath_.count(normal)) << "no button for this pressed form";
        Surface a = loadRgba(normal), b = loadRgba(pressed);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->w, b->w);
        EXPECT_EQ(a->h, b->h);
        // Three percent darker at least: a button of mean brightness 150 needs a pressed form
        // below 145.5.
        EXPECT_LT(meanLuma(b.get()), meanLuma(a.get()) * 0.97);
    }
}

// The JPEG has no alpha, so after conversion its pixels are opaque and its corner can pass only by
// being dark. The PNG's corner may pass either way.
TEST_F(ArtImages, MasksShowTheMiddleAndHideTheCorners) {
    for (const char* path : {"res/ui/question_mask.png", "res/ui/buttonMask2.jpg"}) {
        SCOPED_TRACE(path);
        Surface s = loadRgba(path);
        ASSERT_TRUE(s);
        SDL_Color mid = pixelAt(s.get(), s->w / 2, s->h / 2), corner = pixelAt(s.get(), 1, 1);
        EXPECT_EQ(mid.a, 255);
        EXPECT_GT(mid.r, 240);
        // hidden whether the mask is read by opacity or by brightness
        EXPECT_TRUE(corner.a < 10 || corner.r < 15) << int(corner.a) << " " << int(corner.r);
    }
}

// A decorated strip's edge row and the stretched middle beside it are the same pixels, so the gold
// side rules run on without a step where they meet.
TEST_F(ArtImages, DecorationsMeetTheirMiddleWithoutAStep) {
    struct Pair {
        const char *strip, *middle;
    } pairs[] = {{"res/ui/dialog_deco_top.png", "res/ui/dialog_deco_mid1px.png"},
                 {"res/ui/dialog_deco_top_w.png", "res/ui/dialog_deco_mid1px_w.png"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.strip);
        Surface a = loadRgba(p.strip), b = loadRgba(p.middle);
        ASSERT_TRUE(a && b);
        // Columns are compared one to one below, which makes sense only at equal widths.
        ASSERT_EQ(a->w, b->w);
        int differ = 0;
        for (int x = 0; x < a->w; ++x) {
            SDL_Color e = pixelAt(a.get(), x, a->h - 1), m = pixelAt(b.get(), x, 0);
            // The four channel differences are added up: 8 in each channel makes 32 and still
            // passes, 33 in one channel alone does not.
            if (std::abs(e.r - m.r) + std::abs(e.g - m.g) + std::abs(e.b - m.b) + std::abs(e.a - m.a) > 32)
                ++differ;  // beyond palette noise
        }
        EXPECT_EQ(differ, 0);
    }
}

// A card's bottom decoration is its top one turned over, drawn upright: its first row meets the
// middle as the top's last row does.
TEST_F(ArtImages, BottomDecorationsAreTheTopsTurnedOver) {
    struct Pair {
        const char *top, *bottom;
    } pairs[] = {{"res/ui/dialog_deco_top.png", "res/ui/dialog_deco_bott.png"},
                 {"res/ui/dialog_deco_top_w.png", "res/ui/dialog_deco_bott_w.png"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.bottom);
        Surface t = loadRgba(p.top), b = loadRgba(p.bottom);
        ASSERT_TRUE(t && b);
        ASSERT_EQ(t->w, b->w);
        ASSERT_EQ(t->h, b->h);
        long differ = 0;
        // Every third row is sampled, but with all its columns, so that thin vertical lines are
        // not missed.
        for (int y = 0; y < t->h; y += 3)
            for (int x = 0; x < t->w; ++x) {
                // Row y of the top is held against row h - 1 - y of the bottom: at 235 rows, row 0
                // meets row 234.
                SDL_Color e = pixelAt(t.get(), x, y), m = pixelAt(b.get(), x, t->h - 1 - y);
                if (std::abs(e.r - m.r) + std::abs(e.g - m.g) + std::abs(e.b - m.b) + std::abs(e.a - m.a) > 48)
                    ++differ;  // beyond palette noise
            }
        // Allows about half a percent of the sampled pixels. At 658 by 235 pixels that is 154630 /
        // 3 / 200 = 257, so 256 differing pixels pass and 257 fail.
        EXPECT_LT(differ, long(t->w) * t->h / 3 / 200) << "of " << t->w * (t->h / 3);
    }
}

// The blue dialogs' bottom caps begin with their body's own row, so that the gold rails run on
// straight into the caps; a cap narrower than the body's picture is compared at the same
// fractions of its width (both are drawn at the dialog's width).
TEST_F(ArtImages, BottomCapsContinueTheirBodysRails) {
    struct Pair {
        const char *middle, *cap;
    } pairs[] = {{"res/ui/dialog_big_mid1px.png", "res/ui/dialog_big_bott.png"},
                 {"res/ui/dialog_big_mid1px.png", "res/ui/dialog_settings_bott.png"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.cap);
        Surface m = loadRgba(p.middle), c = loadRgba(p.cap);
        ASSERT_TRUE(m && c);
        int differ = 0;
        for (int x = 0; x < c->w; ++x) {
            // Maps the centre of a cap column to the nearest body column. With a body of 900 and a
            // cap of 300 columns, x = 0 gives 0.5 * 3 - 0.5 = 1, the middle of the first three,
            // and x = 299 gives 898. At equal widths mx is x; the min keeps rounding from running
            // past the last column.
            const int mx = std::min(m->w - 1, int(std::lround((x + 0.5) * m->w / c->w - 0.5)));
            SDL_Color a = pixelAt(c.get(), x, 0), b = pixelAt(m.get(), mx, 0);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 48) ++differ;
        }
        // A column at each of the rails' four edges may fall either side in the narrower cap.
        EXPECT_LE(differ, 4);
    }
}

class ArtSounds : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the subsystem starts, since that is when the driver is chosen; the
        // dummy driver needs no sound card.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        Uint16 format = 0;
        // The device may open with another rate or channel count than was asked for, and the
        // measurements count in these values, so they are read back. The format has to be 16-bit,
        // because decode() reads the buffer as Sint16.
        ASSERT_TRUE(Mix_QuerySpec(&rate_, &format, &channels_));
        ASSERT_EQ(format, AUDIO_S16SYS);
        manifest_ = readJson(kRoot / "res/sounds/manifest.json");
    }
    // Takes down in the reverse of the opening order: the device first, the audio subsystem under
    // it last.
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The decoded samples of one sound, first channel only.
    std::vector<float> decode(const std::string& name) {
        std::vector<float> out;
        Mix_Chunk* c = Mix_LoadWAV((kRoot / "res/sounds" / name).string().c_str());
        EXPECT_TRUE(c) << name << ": " << Mix_GetError();
        // EXPECT reports the failure but does not stop, so the null chunk must not be used;
        // callers get an empty vector.
        if (!c) return out;
        auto* s = reinterpret_cast<const Sint16*>(c->abuf);
        // alen counts bytes, two to a sample and one sample per channel to a frame: 88200 bytes of
        // mono are 44100 frames.
        size_t frames = c->alen / (2 * channels_);
        for (size_t i = 0; i < frames; ++i) out.push_back(s[i * channels_] / 32768.0f);
        Mix_FreeChunk(c);
        return out;
    }

    double loudestWindowDb(const std::vector<float>& x) {
        size_t win = std::min<size_t>(rate_ / 20, x.size());  // 50 ms, or all of a shorter sound
        double best = 0;
        // Windows start a quarter of their length apart, so a loud moment split by one window lies
        // well inside another. At 44100 Hz a window is 2205 samples and the step 551. A window
        // under four samples would give a step of 0 and an endless loop, hence the minimum of 1.
        for (size_t start = 0; start + win <= x.size(); start += std::max<size_t>(1, win / 4)) {
            double sum = 0;
            for (size_t i = start; i < start + win; ++i) sum += x[i] * x[i];
            best = std::max(best, std::sqrt(sum / win));
        }
        // The floor turns silence into -180 dB instead of minus infinity. An RMS of 0.1 gives -20
        // dB.
        return 20 * std::log10(std::max(best, 1e-9));
    }

    // Fundamental by autocorrelation: the first strong peak between 200 Hz and 2.5 kHz.
    double pitchHz(const std::vector<float>& x) {
        // Skips the first tenth of the sound, where the attack blurs the pitch, and takes up to
        // 100 ms after it.
        size_t from = x.size() / 10, n = std::min<size_t>(rate_ / 10, x.size() - from);
        // A lag is a period in samples, so the highest pitch has the shortest lag: at 44100 Hz the
        // search runs from 17 to 220, and a peak at lag 100 means 441 Hz.
        int lo = rate_ / 2500, hi = rate_ / 200;
        std::vector<double> r(hi + 1, 0);
        double best = 0;
        for (int lag = lo; lag <= hi; ++lag) {
            double s = 0;
            for (size_t i = 0; i + lag < n; ++i) s += x[from + i] * x[from + i + lag];
            r[lag] = s;
            best = std::max(best, s);
        }
        // A tone that repeats after 100 samples also repeats after 200, and the longer lag can
        // score as high, so taking the maximum could land an octave too low. The first local peak
        // above 85 percent of the best wins instead.
        for (int lag = lo + 1; lag < hi; ++lag)
            if (r[lag] > 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return double(rate_) / lag;
        // Silence or an empty sound has no peak and gives 0, which fails the rising check of its
        // caller.
        return 0;
    }

    int rate_ = 0, channels_ = 0;
    json manifest_;
};

TEST_F(ArtSounds, EverySoundDecodesShortAndAtOneLoudness) {
    std::vector<std::string> names = {"correctAnswer2.mp3", "wrongAnswer2.mp3",    "game_win2.mp3",
                                      "tap1.mp3",           "intro.mp3",           "key_click2.mp3",
                                      "showQImg.mp3",       "showQTxt.mp3",        "starsAchieve1.mp3",
                                      "groupOpened.mp3",    "positiveaward01.mp3", "unlock_level.mp3",
                                      "dialog_appear.mp3",  "camFocus.mp3",        "camFlash.mp3",
                                      "hintExpose2.mp3",    "hintRemove2.mp3",     "noti.mp3"};
    for (int i = 1; i <= 10; ++i) names.push_back("a" + std::to_string(i) + ".mp3");
    ASSERT_TRUE(manifest_.is_object());
    const double target = manifest_["targetLoudestRmsDb"].get<double>();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::vector<float> x = decode(name);
        ASSERT_FALSE(x.empty());
        double seconds = double(x.size()) / rate_;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 3.0);
        float peak = 0;
        for (float v : x) peak = std::max(peak, std::fabs(v));
        // A sample at full scale is 32767 / 32768, above this limit, so a sound that touches the
        // ceiling fails.
        EXPECT_LT(peak, 0.999f) << "clipped";
        EXPECT_NEAR(loudestWindowDb(x), target, 3.5);
    }
}

// Each key must lie more than 2 percent above the one before: after 440 Hz the next has to pass
// 448.8 Hz. A semitone is about 6 percent, which leaves room for the whole-sample lags of
// pitchHz(). The first key is compared with 0 and needs only to have a pitch.
TEST_F(ArtSounds, KeySoundsRiseByPosition) {
    double previous = 0;
    for (int i = 1; i <= 10; ++i) {
        double f = pitchHz(decode("a" + std::to_string(i) + ".mp3"));
        EXPECT_GT(f, previous * 1.02) << "a" << i << ".mp3 at " << f << " Hz";
        previous = f;
    }
}

}  // namespace
