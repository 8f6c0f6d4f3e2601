// The web toolchain's smoke page: SDL2 opens a canvas, the engine's own text layout (HarfBuzz,
// FriBidi, FreeType) draws a line of Arabic with digits, SDL2_image decodes a PNG and SDL2_mixer
// an MP3. What worked is published as window.nasmaSmoke for the browser test.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/text/text_layout.h"

namespace {

// A bidi line: Arabic words, a dash, Latin digits that must stay in their own order.
const char* const kLine = "نسمة — رمضان 1446";
const char* const kSecondLine = "كلمات متقاطعة";

struct Smoke {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* line = nullptr;
    SDL_Texture* secondLine = nullptr;
    SDL_Texture* picture = nullptr;
    int lineW = 0, lineH = 0, secondW = 0, secondH = 0, pictureW = 0, pictureH = 0;
    bool soundDecoded = false;
    int frames = 0;
    int touches = 0;
    int glyphs = 0;
};
Smoke smoke;

// White text, the layout's coverage as alpha.
SDL_Texture* textTexture(const std::string& utf8, float size, float scale, int& w, int& h, int& glyphs) {
    eng::text::Style style;
    style.font = "default";
    style.size = size;
    auto layout = eng::text::layout(utf8, style);
    glyphs += int(layout->glyphs.size());
    eng::text::Bitmap bitmap = eng::text::rasterize(*layout, style, scale);
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bitmap.width, bitmap.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < bitmap.width; ++x)
            row[x] = (uint32_t(bitmap.alpha[size_t(y) * bitmap.width + x]) << 24) | 0xFFFFFFu;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(smoke.renderer, surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    w = bitmap.width;
    h = bitmap.height;
    SDL_FreeSurface(surface);
    return texture;
}

void publish() {
    EM_ASM(
        {
            const s = window.nasmaSmoke || (window.nasmaSmoke = {});
            if ($0 == 1) s.firstFrameMs = performance.now();
            s.frames = $0;
            s.touches = $1;
            s.glyphs = $2;
            s.pictureLoaded = !!$3;
            s.soundDecoded = !!$4;
        },
        smoke.frames, smoke.touches, smoke.glyphs, smoke.picture != nullptr, smoke.soundDecoded);
}

void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN) ++smoke.touches;

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(smoke.renderer, &outW, &outH);
    SDL_SetRenderDrawColor(smoke.renderer, 0x1b, 0x3a, 0x4b, 0xff);
    SDL_RenderClear(smoke.renderer);
    // A touch turns the band gold, so a screenshot shows the touch arrived.
    SDL_SetRenderDrawColor(smoke.renderer, smoke.touches ? 0xd4 : 0x2e, smoke.touches ? 0xa0 : 0x5e,
                           smoke.touches ? 0x17 : 0x78, 0xff);
    SDL_Rect band{0, outH / 3, outW, outH / 3};
    SDL_RenderFillRect(smoke.renderer, &band);
    if (smoke.line) {
        SDL_Rect r{(outW - smoke.lineW) / 2, outH / 3 + outH / 12, smoke.lineW, smoke.lineH};
        SDL_RenderCopy(smoke.renderer, smoke.line, nullptr, &r);
    }
    if (smoke.secondLine) {
        SDL_Rect r{(outW - smoke.secondW) / 2, outH / 2 + outH / 24, smoke.secondW, smoke.secondH};
        SDL_RenderCopy(smoke.renderer, smoke.secondLine, nullptr, &r);
    }
    if (smoke.picture) {
        SDL_Rect r{(outW - smoke.pictureW) / 2, outH / 6 - smoke.pictureH / 2, smoke.pictureW, smoke.pictureH};
        SDL_RenderCopy(smoke.renderer, smoke.picture, nullptr, &r);
    }
    SDL_RenderPresent(smoke.renderer);
    ++smoke.frames;
    publish();
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("smoke: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The canvas takes the page's CSS size; ALLOW_HIGHDPI gives device pixels.
    int cssW = EM_ASM_INT({ return window.innerWidth; });
    int cssH = EM_ASM_INT({ return window.innerHeight; });
    smoke.window = SDL_CreateWindow("نسمة", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, cssW, cssH,
                                    SDL_WINDOW_ALLOW_HIGHDPI);
    smoke.renderer = smoke.window ? SDL_CreateRenderer(smoke.window, -1, 0) : nullptr;
    if (!smoke.renderer) {
        std::printf("smoke: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(smoke.renderer, &outW, &outH);
    const float scale = float(outW) / 800.0f;  // the game's 800-unit-wide content

    eng::text::FontRegistry::instance().setResourceDir("/res");
    smoke.line = textTexture(kLine, 64, scale, smoke.lineW, smoke.lineH, smoke.glyphs);
    smoke.secondLine = textTexture(kSecondLine, 80, scale, smoke.secondW, smoke.secondH, smoke.glyphs);

    if (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) {
        if (SDL_Surface* s = IMG_Load("/res/ui/Coins-icon.png")) {
            smoke.pictureW = int(s->w * scale * 2);
            smoke.pictureH = int(s->h * scale * 2);
            smoke.picture = SDL_CreateTextureFromSurface(smoke.renderer, s);
            SDL_FreeSurface(s);
        }
    }
    // Decoding proves the MP3 path; the sound device itself opens only after a touch on a phone.
    Mix_Init(MIX_INIT_MP3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        if (Mix_Chunk* chunk = Mix_LoadWAV("/res/sounds/a1.mp3")) {
            smoke.soundDecoded = true;
            Mix_FreeChunk(chunk);
        }
    } else {
        std::printf("smoke: no audio: %s\n", SDL_GetError());
    }
    std::printf("smoke: %dx%d pixels, %d glyphs, picture %s, mp3 %s\n", outW, outH, smoke.glyphs,
                smoke.picture ? "yes" : "no", smoke.soundDecoded ? "yes" : "no");
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
