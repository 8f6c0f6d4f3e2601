// Palette pictures decode to the same pixels SDL's own conversion gives.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include "engine/backend/image_codec.h"
#include "engine/core/image_header.h"

namespace {

// What SDL makes of the file, as Argb rows.
eng::PixelBuffer bySdl(const std::string& file) {
    // Returned as it is when SDL cannot load or convert the file; the caller's size comparison
    // then has to catch it.
    eng::PixelBuffer out;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return out;
    // The conversion makes a new surface, so the loaded one can be freed before the result is
    // checked.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    out = eng::PixelBuffer(s->w, s->h);
    // A surface row may be padded, so the source steps by pitch, which is in bytes, divided by 4
    // for 32-bit pixels. The target rows are packed at exactly the width.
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
        // Guards the test itself: if SDL handed over full-colour pixels, the comparison below
        // would no longer cover palettes.
        EXPECT_EQ(raw->format->format, SDL_PIXELFORMAT_INDEX8);
        SDL_FreeSurface(raw);
        eng::PixelBuffer ours, theirs = bySdl(res + name);
        ASSERT_TRUE(eng::decodeImage(res + name, ours));
        ASSERT_EQ(ours.w, theirs.w);
        ASSERT_EQ(ours.h, theirs.h);
        size_t differ = 0;
        // Differences are counted, so a wrong decode of a large picture reports one number and not
        // a failure for each pixel.
        for (size_t i = 0; i < ours.px.size(); ++i) differ += ours.px[i] != theirs.px[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace

namespace {
// A folder of its own for one test, removed by the destructor even when a failed ASSERT leaves the
// test early.
struct Scratch {
    std::string dir;
    Scratch() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/nasma-pictures-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~Scratch() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

// A picture of W x H in FORMAT, written by SDL itself.
std::string sdlPicture(const std::string& dir, const std::string& format, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::string file = dir + "/p" + std::to_string(w) + "x" + std::to_string(h) + "." + format;
    // Any format other than png and jpg falls through to BMP.
    if (format == "png") IMG_SavePNG(s, file.c_str());
    else if (format == "jpg") IMG_SaveJPG(s, file.c_str(), 80);
    else SDL_SaveBMP(s, file.c_str());
    SDL_FreeSurface(s);
    return file;
}
}  // namespace

// The limit is 4096 on either side and includes 4096 itself, so 4096 x 2 decodes while 4097 x 2
// and 2 x 4097 do not.
TEST(ImageDecode, PicturesLargerThanTheGameDrawsAreRefusedFromTheirHeader) {
    Scratch tmp;
    struct Case {
        const char* format;
        int w, h;
        bool decoded;
    } cases[] = {
        {"png", 4096, 2, true},
        {"png", 4097, 2, false},
        {"png", 2, 4097, false},
        {"jpg", 4096, 8, true},
        {"jpg", 8, 4100, false},
        {"bmp", 4097, 1, false},
        // Not a format the game decodes: its decoder never gets outside bytes.
        {"bmp", 30, 20, false},
    };
    for (auto& c : cases) {
        std::string file = sdlPicture(tmp.dir, c.format, c.w, c.h);
        SCOPED_TRACE(file);
        // Only the first 4096 bytes are offered, and the string shrinks to what was read, so a
        // short file brings no trailing zeros.
        std::string head(4096, '\0');
        std::FILE* f = std::fopen(file.c_str(), "rb");
        head.resize(std::fread(head.data(), 1, head.size(), f));
        std::fclose(f);
        // The size is read for refused pictures too. The 30 x 20 BMP has a known, small size, and
        // decodeImage still turns it down for its format.
        auto size = eng::pictureSizeFromHeader(head);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->w, c.w);
        EXPECT_EQ(size->h, c.h);
        eng::PixelBuffer px;
        EXPECT_EQ(eng::decodeImage(file, px), c.decoded);
        if (c.decoded) EXPECT_EQ(px.w, c.w);
    }
    // A header claiming 30000 x 30000 in a few bytes: refused from the header, nothing decoded.
    std::string png = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 21);
    // Each side is stored high byte first as 00 00 75 30: 0x75 * 256 + 0x30 = 29952 + 48 = 30000.
    // The literal needs its explicit length of 21 because it starts with a zero byte.
    auto size = eng::pictureSizeFromHeader(png);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->w, 30000);
    EXPECT_FALSE(eng::pictureSizeAllowed(*size));
    // A GIF's first frame may be larger than its screen: the larger counts.
    const std::string gif("GIF89a\x02\x00\x02\x00\x00\x00\x00\x2c\x00\x00\x02\x00\x00\x02\x02\x00\x00", 22);
    ASSERT_TRUE(eng::pictureSizeFromHeader(gif).has_value());
    // GIF numbers are stored low byte first: the screen is 2 x 2, but the frame's width bytes 00
    // 02 make 0x0200 = 512.
    EXPECT_EQ(eng::pictureSizeFromHeader(gif)->w, 512);
    // A GIF with a 30000 x 30000 screen and no frame, plain text, and a PNG cut after its width
    // but before its height. Giving no size and giving one that is not allowed both count as
    // refusal.
    for (std::string head :
         {std::string("GIF89a\x30\x75\x30\x75", 10), std::string("not a picture"), png.substr(0, 20)})
        EXPECT_FALSE(eng::pictureSizeFromHeader(head) && eng::pictureSizeAllowed(*eng::pictureSizeFromHeader(head)));
}

TEST(ImageDecode, SavingAPictureReplacesALinkOrAPipeAndNeverWritesThroughIt) {
    Scratch tmp;
    const std::string target = tmp.dir + "/target", link = tmp.dir + "/Q.png", fifo = tmp.dir + "/fifo";
    std::FILE* f = std::fopen(target.c_str(), "w");
    std::fputs("keep me", f);
    std::fclose(f);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Saved twice below, over the link and over the pipe; its width of 4 identifies the new file.
    eng::PixelBuffer px(4, 4);
    std::string error;
    ASSERT_TRUE(eng::encodePNG(px, link, error)) << error;
    // Reading through the link's name would give this width even if the picture had gone into the
    // target, so the target's text is checked as well.
    EXPECT_EQ(eng::pictureSizeOfFile(link)->w, 4);
    // Seven bytes are the length of "keep me"; a picture written through the link would have put
    // its PNG signature there.
    std::string kept(7, '\0');
    f = std::fopen(target.c_str(), "r");
    kept.resize(std::fread(kept.data(), 1, kept.size(), f));
    std::fclose(f);
    EXPECT_EQ(kept, "keep me");
    // A pipe no one reads: a write through it would wait for ever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_TRUE(eng::encodePNG(px, fifo, error)) << error;
    EXPECT_TRUE(eng::pictureSizeOfFile(fifo).has_value());
    // A missing file makes decodeImage return false, with no exception.
    EXPECT_FALSE(eng::decodeImage(tmp.dir + "/missing.png", px));
}
