#include "engine/display/render_context.h"
#include <algorithm>
#include <cmath>
#include "engine/display/effects.h"
#include "engine/display/image_cache.h"
#include "engine/display/object.h"

namespace eng {

RenderContext::RenderContext(std::shared_ptr<RenderDevice> device)
    : device_(std::move(device)), images_(device_), scratch_(device_) {}

void RenderContext::drawObject(DisplayObject& o, const Affine& parentM, float parentAlpha,
                               const Color& parentTint) {
    if (!o.visible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.002f) return;
    Affine m = parentM * o.localTransform();
    Color t{parentTint.r * o.tint.r, parentTint.g * o.tint.g, parentTint.b * o.tint.b, parentTint.a * o.tint.a};
    if (o.mask() || o.desaturate > 0.001f) drawWithEffects(o, m, a, t);
    else o.drawContent(*this, m, a, t);
}

void RenderContext::drawEmptyBox(const RectF& r, const Affine& m, float alpha) {
    std::vector<Vec2> o = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    float t = std::min(2.f / std::max(0.01f, m.scale()), std::min(r.w, r.h) / 2);
    std::vector<Vec2> i = {{r.x + t, r.y + t}, {r.x + r.w - t, r.y + t}, {r.x + r.w - t, r.y + r.h - t},
                           {r.x + t, r.y + r.h - t}};
    fillQuadStrip(o, i, m, {0.6f, 0.6f, 0.6f, 0.6f * alpha});
}

void RenderContext::pushClip(const RectF& r, const Affine& m) {
    RectF bx = boundsThrough(m, r);
    clips_.push_back(clips_.empty() ? bx : intersect(bx, clips_.back()));
    applyClip();
}

void RenderContext::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool RenderContext::effectCanvas(RectF& v) const {
    if (canvases_.empty()) return false;
    v = clips_.empty() ? canvases_.back() : intersect(canvases_.back(), clips_.back());
    return true;
}

void RenderContext::applyClip() { device_->setClip(clips_.empty() ? nullptr : &clips_.back()); }

bool RenderContext::drawAlone(DisplayObject& o, TextureId target, const Affine& m, PixelOrder order,
                              std::vector<uint32_t>& px, int w) {
    TextureId prev = device_->target();
    std::vector<RectF> outer;
    outer.swap(clips_);
    device_->setTarget(target);
    applyClip();
    device_->clear(0, 0, 0, 0);
    drawObject(o, m, 1.f, Color{});
    bool ok = device_->readPixels(order, px.data(), w);
    device_->setTarget(prev);
    clips_.swap(outer);
    applyClip();
    return ok;
}

// Masks and the desaturation filter: the object is drawn alone into an offscreen target at its
// on-screen resolution, read back, masked and greyed on the CPU, and drawn as one texture.
// Few objects use them, so the cost stays small.
void RenderContext::drawWithEffects(DisplayObject& o, const Affine& m, float alpha, const Color& tint) {
    RectF b;
    const Mask* mk = o.mask();
    if (mk) b = {mk->x - mk->width * mk->xScale / 2, mk->y - mk->height * mk->yScale / 2, mk->width * mk->xScale,
                 mk->height * mk->yScale};
    else b = o.localBounds();
    float s = m.scale();
    int w = std::clamp(int(std::ceil(b.w * s)), 1, 2048), h = std::clamp(int(std::ceil(b.h * s)), 1, 2048);
    if (b.w <= 0 || b.h <= 0) return;
    TextureId target = scratch_.target(w, h);
    TextureId out = target ? scratch_.streaming(w, h) : TextureId{};
    if (!target || !out) {
        if (target) scratch_.release(target);
        o.drawContent(*this, m, alpha, tint);
        return;
    }
    TextureId prev = device_->target();
    std::vector<RectF> outer;
    outer.swap(clips_);
    device_->setTarget(target);
    applyClip();
    device_->clear(0, 0, 0, 0);
    Affine local = Affine::scaling(float(w) / b.w, float(h) / b.h) * Affine::translate(-b.x, -b.y);
    canvases_.push_back({0, 0, float(w), float(h)});
    o.drawContent(*this, local, 1.f, tint);
    canvases_.pop_back();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    device_->readPixels(PixelOrder::Rgba, px.data(), w);
    device_->setTarget(prev);
    clips_.swap(outer);
    applyClip();

    applyEffects(px, w, h, o.desaturate, mk != nullptr, mk ? ImageCache::instance().pixels(mk->path) : nullptr);
    device_->update(out, px.data(), w);
    drawTexture(out, b, m, {1, 1, 1, alpha});
    scratch_.release(target);
    scratch_.release(out);
}

}  // namespace eng
