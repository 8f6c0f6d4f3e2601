#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>
#include "engine/backend/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;
struct SDL_Vertex;

namespace eng {

// The render device over an SDL renderer. `screen` is the texture the device screen is drawn
// into before it is scaled to a window (null: the renderer's own output is the screen).
// `afterRenderer` frees what the renderer draws on (its window or surface) once it is gone.
class SdlRenderDevice : public RenderDevice {
public:
    SdlRenderDevice(SDL_Renderer* r, SDL_Texture* screen, int pixelW, int pixelH, std::function<void()> afterRenderer);
    ~SdlRenderDevice() override;  // destroys every texture, the renderer, then what it drew on
    bool ok() const override { return r_ != nullptr; }
    int pixelWidth() const override { return pw_; }
    int pixelHeight() const override { return ph_; }
    TextureId load(const PixelBuffer& argb) override;
    TextureId create(int w, int h, TextureUse use, PixelOrder order) override;
    void update(TextureId t, const uint32_t* px, int w) override;
    void release(TextureId t) override;
    bool valid(TextureId t) const override { return tex(t) != nullptr; }
    bool size(TextureId t, int& w, int& h) const override;
    void setTarget(TextureId t) override;
    TextureId target() const override { return target_; }
    void setClip(const RectF* pixels) override;
    void clear(float r, float g, float b, float a) override;
    void drawTexture(TextureId t, const RectF& r, const Affine& m, const Color& c, bool blend) override;
    void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c) override;
    void fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                       const Color& c) override;
    bool readPixels(PixelOrder order, uint32_t* out, int w) override;
    void present() override;
    // The surface the renderer draws the screen on when it is the software one (headless), so
    // large translucent fills can be blended on it directly.
    void drawsOn(SDL_Surface* s) { surface_ = s; }

private:
    bool clipped_ = false;
    // A picture's rows as runs of opaque or mixed pixels, clear ones left out, so that a blend
    // onto the screen skips what is clear and copies what is opaque.
    struct Run {
        uint16_t x, n;
        bool opaque;
    };
    struct Runs {
        std::vector<uint32_t> row;  // row j's runs are [row[j], row[j + 1])
        std::vector<Run> runs;
    };
    struct Slot {
        SDL_Texture* tex = nullptr;
        uint32_t gen = 0;
        Runs runs;  // empty: not known
    };
    static void findRuns(const uint32_t* px, int w, int h, int pitchPx, Runs& out);
    SDL_Texture* tex(TextureId t) const;
    static int gridFor(SDL_Texture* t, const Vec2& p0, const Vec2& p1, const Vec2& p2);
    TextureId adopt(SDL_Texture* t);
    bool blendOnSurface(int x, int y, int w, int h, const SDL_Color& c);
    bool blendTexture(Slot& s, int x, int y, int w, int h, const SDL_Color& c);
    // With the software renderer, filled shapes drawn again the same (a card's rounded rectangle,
    // its border) are kept as pictures of their pixels: it blends every filled triangle through a
    // temporary surface of its bounds, which costs many times the one blend of a kept picture.
    // A shape is kept the second frame running it is drawn at the same place to a whole pixel
    // and in the same colour, and let go when not drawn for kShapeFrames frames.
    struct Shape {
        TextureId tex;  // empty until kept
        int x = 0, y = 0;
        uint64_t lastFrame = 0;
        size_t bytes = 0;
    };
    bool drawKeptShape(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);
    TextureId makeShape(std::vector<SDL_Vertex> v, const std::vector<int>& idx, int x, int y, int w, int h);
    std::unordered_map<uint64_t, Shape> shapes_;
    size_t shapeBytes_ = 0;
    bool software_ = false;  // the renderer draws on the CPU
    uint64_t frame_ = 0;
    static constexpr uint64_t kShapeFrames = 90;
    static constexpr size_t kMaxShapes = 256;
    RectF clip_;  // the current clip while clipped_
    SDL_Renderer* r_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* screen_;
    int pw_, ph_;
    std::function<void()> afterRenderer_;
    std::vector<Slot> slots_;  // slot 0 unused: an empty id names the screen
    std::vector<uint32_t> free_;
    TextureId target_;
};

}  // namespace eng
