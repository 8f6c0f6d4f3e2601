#pragma once
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>
#include "engine/display/geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class DisplayObject;
class Group;

// Generation of the renderer that is alive now (0: none); textures of older ones are gone.
uint64_t liveRendererGeneration();

// Decoded pictures, kept for the run: the surface for sizes and CPU effects, a texture per renderer.
class ImageCache {
public:
    static ImageCache& instance();
    // nullptr when the file is missing or undecodable (logged once).
    // Surfaces are ARGB8888, the screen's format.
    SDL_Surface* surface(const std::string& path);
    SDL_Texture* texture(SDL_Renderer* r, const std::string& path);
    // The picture resampled to exactly w x h pixels (box-filtered down, bilinear up), so that
    // drawing it needs no scaling. Made at most `budget` times a frame; nullptr past that.
    SDL_Texture* scaledTexture(SDL_Renderer* r, const std::string& path, int w, int h, int& budget);
    bool opaque(const std::string& path);
    // The file of a picture path: absolute as it is, else under the resource directory
    // ("res/ui/x.png" and "ui/x.png" name the same file).
    std::string resolve(const std::string& path) const;
    // Pictures under a folder drawn at `ppu` pixels per content unit: their natural size is
    // their pixel size divided by it (pictures made for sharp high-density screens).
    void setPixelsPerUnit(const std::string& folderPrefix, float ppu);
    float pixelsPerUnit(const std::string& path) const;
    void dropTextures();  // when a renderer goes away
    void clear();
private:
    struct Scaled {
        SDL_Texture* tex;
        uint64_t lastUse;
    };
    std::map<std::string, SDL_Surface*> surfaces_;
    std::map<std::string, bool> opaque_;
    std::vector<std::pair<std::string, float>> densities_;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<std::tuple<std::string, int, int>, Scaled> scaled_;
    uint64_t useClock_ = 0;
};

// What a draw call needs: the SDL renderer and the content-to-pixel scale.
class RenderContext {
public:
    SDL_Renderer* sdl = nullptr;
    float pixelScale = 1;   // screen pixels per content unit
    uint64_t generation = 0;  // bumps when the renderer is recreated
    // Draws the object and its effects (mask, desaturation) with m = object local → target pixels.
    void drawObject(DisplayObject& o, const Affine& parentM, float parentAlpha, const Color& parentTint);
    // Textured quad covering r (local units) through m; tint and alpha multiply the texture.
    void drawTexture(SDL_Texture* tex, const RectF& r, const Affine& m, const Color& c);
    void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c);  // convex, fan
    void fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                       const Color& c);  // closed ring between two outlines
    void drawEmptyBox(const RectF& r, const Affine& m, float alpha);
    int rescaleBudget = 0;  // prescaled pictures and re-rasterised texts still allowed this frame
    static constexpr int kRescalesPerFrame = 24;
private:
    void drawWithEffects(DisplayObject& o, const Affine& m, float alpha, const Color& tint);
    SDL_Texture* scratchTarget(int w, int h);
    SDL_Texture* scratchStreaming(int w, int h);
    std::vector<SDL_Texture*> targets_, streams_;
    friend class Renderer;
};

// Letterboxes the game's logical content onto the device screen and draws the stage.
class Renderer {
public:
    Renderer(int pixelW, int pixelH, bool headless, float windowScale);
    ~Renderer();
    void setContentSize(float w, float h);
    float contentWidth() const { return cw_; }
    float contentHeight() const { return ch_; }
    int pixelWidth() const { return pw_; }
    int pixelHeight() const { return ph_; }
    float scale() const { return scale_; }
    // Content units visible on screen, the letterbox bars included (origin may be negative).
    RectF screenInContent() const;
    Vec2 contentToScreen(float x, float y) const { return {offX_ + x * scale_, offY_ + y * scale_}; }
    Vec2 screenToContent(float px, float py) const { return {(px - offX_) / scale_, (py - offY_) / scale_}; }
    // Window pixels (desktop) to device screen pixels.
    Vec2 windowToScreen(float wx, float wy) const;
    void draw(Group& root);
    bool savePNG(const std::string& path);  // the last drawn frame
    // Draws one object alone (at its content position) into a PNG of its bounds.
    bool captureObject(DisplayObject& o, const std::string& path);
    RenderContext& context() { return rc_; }
    SDL_Window* window() const { return window_; }
    bool ok() const { return rc_.sdl != nullptr; }
private:
    void relayout();
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;   // headless screen
    SDL_Texture* screenTex_ = nullptr; // windowed: the device screen before scaling to the window
    RenderContext rc_;
    int pw_, ph_;
    float cw_ = 0, ch_ = 0, scale_ = 1, offX_ = 0, offY_ = 0;
};

}  // namespace eng
