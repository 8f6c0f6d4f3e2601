#pragma once
#include <cstdint>
#include <vector>
#include "engine/backend/pixels.h"
#include "engine/display/geometry.h"

namespace eng {

// A texture's name on its device. The generation tells a released slot from its next tenant.
struct TextureId {
    uint32_t slot = 0, gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const TextureId&) const = default;
};

enum class TextureUse { Static, Streaming, Target };

// What the engine draws with: a screen of device pixels and the textures made for it.
// A backend implements it; display objects reach it only through the render context.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual bool ok() const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Textures belong to the device: an id is good until released or until the device goes.
    virtual TextureId load(const PixelBuffer& argb) = 0;  // a static, blended picture
    virtual TextureId create(int w, int h, TextureUse use, PixelOrder order) = 0;
    virtual void update(TextureId t, const uint32_t* px, int w) = 0;  // the whole texture, rows of w
    virtual void release(TextureId t) = 0;
    virtual bool valid(TextureId t) const = 0;
    virtual bool size(TextureId t, int& w, int& h) const = 0;

    // Where drawing goes: a target texture, or the device screen for an empty id.
    virtual void setTarget(TextureId t) = 0;
    virtual TextureId target() const = 0;
    // Drawing outside this rectangle of the current target (pixels) is dropped; nullptr: none.
    virtual void setClip(const RectF* pixels) = 0;
    // Fills the whole target with one colour, replacing what was there.
    virtual void clear(float r, float g, float b, float a) = 0;
    // Textured quad covering r (local units) through m; tint and alpha multiply the texture.
    virtual void drawTexture(TextureId t, const RectF& r, const Affine& m, const Color& c, bool blend) = 0;
    virtual void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c) = 0;  // convex
    virtual void fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                               const Color& c) = 0;  // closed ring between two outlines
    // The current target's pixels, rows of its width.
    virtual bool readPixels(PixelOrder order, uint32_t* out, int w) = 0;
    // The frame is drawn: show it (a window), or keep it for reading (offscreen).
    virtual void present() = 0;
};

}  // namespace eng
