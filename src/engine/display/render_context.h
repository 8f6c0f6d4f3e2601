#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/backend/render_device.h"
#include "engine/display/geometry.h"
#include "engine/display/image_textures.h"
#include "engine/display/scratch_pool.h"
#include "engine/display/texture.h"

namespace eng {

class DisplayObject;

// Everything a draw call reaches: the device it draws on, the renderer's picture textures and
// the content-to-pixel scale. Display objects draw only through it.
class RenderContext {
public:
    explicit RenderContext(std::shared_ptr<RenderDevice> device);
    RenderDevice& device() { return *device_; }
    const std::shared_ptr<RenderDevice>& devicePtr() const { return device_; }
    ImageTextures& images() { return images_; }
    float pixelScale = 1;  // screen pixels per content unit
    // Clears the screen (w x h pixels) and draws root onto it through m, leaving out what a
    // later opaque picture covering the whole screen hides.
    void drawScreen(DisplayObject& root, const Affine& m, int w, int h);
    // Draws the object and its effects (mask, desaturation) with m = object local → target pixels.
    void drawObject(DisplayObject& o, const Affine& parentM, float parentAlpha, const Color& parentTint);
    // Textured quad covering r (local units) through m; tint and alpha multiply the texture.
    void drawTexture(TextureId tex, const RectF& r, const Affine& m, const Color& c, bool blend = true) {
        if (recording_) return note('T', tex, r, m, c, blend);
        device_->drawTexture(tex, r, m, c, blend);
    }
    void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c) {  // convex, fan
        if (recording_) return noteShape('P', pts, pts, m, c);
        device_->fillPolygon(pts, m, c);
    }
    void fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                       const Color& c) {  // closed ring between two outlines
        if (recording_) return noteShape('Q', outer, inner, m, c);
        device_->fillQuadStrip(outer, inner, m, c);
    }
    // While an effect checks whether what it draws changed, drawing only notes what it would
    // draw. An object whose drawing has side effects (a picture remembering how it was last
    // drawn) notes its inputs instead of drawing.
    bool recording() const { return recording_ != nullptr; }
    template <class... A>
    void note(const A&... parts) {  // plain values
        (noteBytes(&parts, sizeof parts), ...);
    }
    void noteBytes(const void* p, size_t n);
    // One frame drawn: the kept results of effects not drawn for a while are let go.
    void endFrame();
    void drawEmptyBox(const RectF& r, const Affine& m, float alpha);
    // Clips what follows to r (local units through m), within any clip already set, until popClip.
    void pushClip(const RectF& r, const Affine& m);
    void popClip();
    // Draws o alone onto a clear target of w x h pixels with m, and reads it back (rows of w).
    bool drawAlone(DisplayObject& o, TextureId target, const Affine& m, PixelOrder order, std::vector<uint32_t>& px,
                   int w);
    // While drawing into an effect's canvas: the part of it that shows (its pixels, within any
    // clip), so that turned pictures make copies of that part only. False on the screen, where
    // what shows moves with scenes and transitions.
    bool effectCanvas(RectF& visible) const;
    // While the screen itself is drawn on (not an effect's canvas): its size in pixels.
    bool onScreen(int& w, int& h) const {
        w = screenW_, h = screenH_;
        return screenW_ > 0 && canvases_.empty();
    }
    int rescaleBudget = 0;  // prescaled pictures and re-rasterised texts still allowed this frame
    static constexpr int kRescalesPerFrame = 24;
    bool unsettled = false;  // something took a cheaper path this frame that the next one would not
private:
    void findHider(DisplayObject& o, const Affine& parentM, float parentAlpha, const Color& parentTint,
                   const RectF& screen);
    const DisplayObject* hider_ = nullptr;  // while drawing the screen: what is drawn before it is hidden
    void drawWithEffects(DisplayObject& o, const Affine& m, float alpha, const Color& tint);
    void applyClip();
    void noteShape(char tag, const std::vector<Vec2>& a, const std::vector<Vec2>& b, const Affine& m, const Color& c);
    uint64_t* recording_ = nullptr;  // FNV-1a of what was noted
    // An effect's result, kept while what it draws stays the same: masks and filters over still
    // pictures cost one texture draw a frame.
    struct Kept {
        Texture tex;
        int w = 0, h = 0;
        uint64_t input = 0;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, Kept> kept_;  // by object id
    uint64_t frame_ = 0;
    static constexpr uint64_t kKeptFrames = 30;
    std::vector<RectF> clips_;       // pixels of the current target, innermost last
    std::vector<RectF> canvases_;    // effects' canvases being drawn, innermost last
    int screenW_ = 0, screenH_ = 0;  // while drawScreen runs
    std::shared_ptr<RenderDevice> device_;
    ImageTextures images_;
    ScratchPool scratch_;
};

}  // namespace eng
