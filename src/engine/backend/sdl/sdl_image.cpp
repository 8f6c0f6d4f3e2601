#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include "engine/backend/image_codec.h"
#include "engine/core/files.h"
#include "engine/core/image_header.h"
#include "engine/core/log.h"

namespace eng {

// The surface borrows the buffer's pixels, so the buffer must outlive it and freeing the surface
// leaves them alone. stretchLinear also writes through this view.
static SDL_Surface* wrap(const PixelBuffer& b) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(b.px.data()), b.w, b.h, 32, b.w * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

bool decodeImage(const std::string& file, PixelBuffer& out) {
    // The size comes from the header first: a picture larger than any the game draws is
    // refused before a pixel of it is decoded.
    auto size = pictureSizeOfFile(file);
    if (!size || !pictureSizeAllowed(*size)) {
        if (size)
            logWarning("image", file + ": " + std::to_string(size->w) + "x" + std::to_string(size->h) +
                                    " is larger than any picture the game draws; not decoded");
        return false;
    }
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return false;
    if (!pictureSizeAllowed({raw->w, raw->h})) {  // a format whose header told less than the truth
        logWarning("image", file + ": decoded larger than its header said; not used");
        SDL_FreeSurface(raw);
        return false;
    }
    // Straight into the buffer where the format allows: one full-size copy fewer at a time.
    if (!SDL_ISPIXELFORMAT_INDEXED(raw->format->format) && raw->w > 0 && raw->h > 0) {
        PixelBuffer b(raw->w, raw->h);
        bool ok = SDL_ConvertPixels(raw->w, raw->h, raw->format->format, raw->pixels, raw->pitch,
                                    SDL_PIXELFORMAT_ARGB8888, b.px.data(), raw->w * 4) == 0;
        SDL_FreeSurface(raw);
        if (ok) out = std::move(b);
        return ok;
    }
    // Palette pictures (most of ours) are looked up straight into the buffer too: converting
    // the surface first would hold the full-size picture twice.
    if (raw->format->format == SDL_PIXELFORMAT_INDEX8 && raw->format->palette && raw->w > 0 && raw->h > 0) {
        const SDL_Palette* pal = raw->format->palette;
        uint32_t argb[256];
        for (int i = 0; i < 256; ++i) {
            SDL_Color c = i < pal->ncolors ? pal->colors[i] : SDL_Color{0, 0, 0, 255};
            argb[i] = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        }
        Uint32 key;
        if (SDL_GetColorKey(raw, &key) == 0 && key < 256) argb[key] &= 0x00ffffffu;
        PixelBuffer b(raw->w, raw->h);
        for (int y = 0; y < raw->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(raw->pixels) + size_t(y) * size_t(raw->pitch);
            uint32_t* to = &b.px[size_t(y) * size_t(raw->w)];
            for (int x = 0; x < raw->w; ++x) to[x] = argb[row[x]];
        }
        SDL_FreeSurface(raw);
        out = std::move(b);
        return true;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out = PixelBuffer(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.px[size_t(y) * size_t(s->w)],
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return true;
}

bool encodePNG(const PixelBuffer& argb, const std::string& file, std::string& error) {
    SDL_Surface* s = wrap(argb);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // Into a temporary file beside it, then renamed: a link or a pipe in the file's place is
    // replaced, never written through.
    bool ok = replaceFile(file, [&](const std::string& tmp) {
        if (IMG_SavePNG(s, tmp.c_str()) == 0) return true;
        error = SDL_GetError();
        return false;
    });
    if (!ok && error.empty()) error = "cannot write " + file;
    SDL_FreeSurface(s);
    return ok;
}

bool stretchLinear(const PixelBuffer& src, PixelBuffer& dst) {
    SDL_Surface* s = wrap(src);
    SDL_Surface* d = wrap(dst);
    // dst must already have its final size: the two buffers' dimensions set the scale.
    bool ok = s && d && SDL_SoftStretchLinear(s, nullptr, d, nullptr) == 0;
    if (s) SDL_FreeSurface(s);
    if (d) SDL_FreeSurface(d);
    return ok;
}

}  // namespace eng
