// Palette pictures decode to the same pixels SDL's own conversion gives.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <string>
#include "engine/backend/image_codec.h"

namespace {

// What SDL makes of the file, as Argb rows.
eng::PixelBuffer bySdl(const std::string& file) {
    eng::PixelBuffer out;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    out = eng::PixelBuffer(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out.px[size_t(y) * size_t(s->w) + size_t(x)] = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_FreeSurface(s);
    return out;
}

TEST(ImageDecode, PalettePicturesMatchSdl) {
    // The large opaque backgrounds: SDL_image hands them over as palette surfaces.
    const std::string res = std::string(NASMA_SOURCE_DIR) + "/res/";
    for (const char* name : {"ui/background.png", "ui/background_mainmenu.png", "ui/background_mainmenu_wide.png"}) {
        SCOPED_TRACE(name);
        SDL_Surface* raw = IMG_Load((res + name).c_str());
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->format->format, SDL_PIXELFORMAT_INDEX8);
        SDL_FreeSurface(raw);
        eng::PixelBuffer ours, theirs = bySdl(res + name);
        ASSERT_TRUE(eng::decodeImage(res + name, ours));
        ASSERT_EQ(ours.w, theirs.w);
        ASSERT_EQ(ours.h, theirs.h);
        size_t differ = 0;
        for (size_t i = 0; i < ours.px.size(); ++i) differ += ours.px[i] != theirs.px[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
