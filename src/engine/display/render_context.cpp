#include "engine/display/render_context.h"
#include <algorithm>
#include <cmath>
#include "engine/display/effects.h"
#include "engine/display/image_cache.h"
#include "engine/display/object.h"

namespace eng {

RenderContext::RenderContext(std::shared_ptr<RenderDevice> device)
    : device_(std::move(device)), images_(device_), scratch_(device_) {}

void RenderContext::drawScreen(DisplayObject& root, const Affine& m, int w, int h) {
    hider_ = nullptr;
    findHider(root, m, 1.f, Color{}, {0, 0, float(w), float(h)});
    // Under a picture that covers every pixel the black would not show.
    if (!hider_) device().clear(0, 0, 0, 1);
    screenW_ = w, screenH_ = h;
    drawObject(root, m, 1.f, Color{});
    screenW_ = screenH_ = 0;
    hider_ = nullptr;
}

// The last object, in drawing order, that paints the whole screen opaque. Nothing inside an
// effect counts: its canvas is drawn later, through a mask or a filter.
void RenderContext::findHider(DisplayObject& o, const Affine& parentM, float parentAlpha, const Color& parentTint,
                              const RectF& screen) {
    if (!o.visible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.002f || o.mask() || o.desaturate > 0.001f) return;
    Affine m = parentM * o.localTransform();
    Color t{parentTint.r * o.tint.r, parentTint.g * o.tint.g, parentTint.b * o.tint.b, parentTint.a * o.tint.a};
    if (o.isGroup()) {
        for (auto& c : static_cast<Group&>(o).children()) findHider(*c, m, a, t, screen);
    } else if (o.hides(m, a, t, screen)) {
        hider_ = &o;
    }
}

void RenderContext::drawObject(DisplayObject& o, const Affine& parentM, float parentAlpha, const Color& parentTint) {
    if (!o.visible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.002f) return;
    if (hider_) {
        // Hidden: neither drawn nor resampled, so its copies idle out.
        bool effect = o.mask() || o.desaturate > 0.001f;
        if (&o == hider_) hider_ = nullptr;
        else if (!o.isGroup() || effect) return;
    }
    Affine m = parentM * o.localTransform();
    Color t{parentTint.r * o.tint.r, parentTint.g * o.tint.g, parentTint.b * o.tint.b, parentTint.a * o.tint.a};
    if (o.mask() || o.desaturate > 0.001f) drawWithEffects(o, m, a, t);
    else o.drawContent(*this, m, a, t);
}

void RenderContext::drawEmptyBox(const RectF& r, const Affine& m, float alpha) {
    std::vector<Vec2> o = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    float t = std::min(2.f / std::max(0.01f, m.scale()), std::min(r.w, r.h) / 2);
    std::vector<Vec2> i = {{r.x + t, r.y + t},
                           {r.x + r.w - t, r.y + t},
                           {r.x + r.w - t, r.y + r.h - t},
                           {r.x + t, r.y + r.h - t}};
    fillQuadStrip(o, i, m, {0.6f, 0.6f, 0.6f, 0.6f * alpha});
}

void RenderContext::noteBytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    uint64_t h = *recording_;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    *recording_ = h;
}

void RenderContext::noteShape(char tag, const std::vector<Vec2>& a, const std::vector<Vec2>& b, const Affine& m,
                              const Color& c) {
    note(tag, a.size(), b.size(), m, c);
    noteBytes(a.data(), a.size() * sizeof(Vec2));
    if (&a != &b) noteBytes(b.data(), b.size() * sizeof(Vec2));
}

void RenderContext::endFrame() {
    ++frame_;
    for (auto i = kept_.begin(); i != kept_.end();) {
        if (i->second.lastFrame + kKeptFrames < frame_) i = kept_.erase(i);
        else ++i;
    }
}

void RenderContext::pushClip(const RectF& r, const Affine& m) {
    if (recording_) return note('C', r, m);
    RectF bx = boundsThrough(m, r);
    clips_.push_back(clips_.empty() ? bx : intersect(bx, clips_.back()));
    applyClip();
}

void RenderContext::popClip() {
    if (recording_) return note('c');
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
// on-screen resolution, read back, masked and greyed on the CPU, and drawn as one texture. The
// result is kept while what the object draws stays the same (only its place on screen and its
// alpha may change), so a still masked picture costs one texture draw a frame.
void RenderContext::drawWithEffects(DisplayObject& o, const Affine& m, float alpha, const Color& tint) {
    RectF b;
    const Mask* mk = o.mask();
    if (mk)
        b = {mk->x - mk->width * mk->xScale / 2, mk->y - mk->height * mk->yScale / 2, mk->width * mk->xScale,
             mk->height * mk->yScale};
    else b = o.localBounds();
    float s = m.scale();
    int w = std::clamp(int(std::ceil(b.w * s)), 1, 2048), h = std::clamp(int(std::ceil(b.h * s)), 1, 2048);
    if (b.w <= 0 || b.h <= 0) return;
    Affine local = Affine::scaling(float(w) / b.w, float(h) / b.h) * Affine::translate(-b.x, -b.y);

    // What the pass would draw, and with which effect.
    uint64_t input = 0xcbf29ce484222325ull;
    uint64_t* outerRecording = recording_;
    recording_ = &input;
    note('E', w, h, b, o.desaturate, tint, mk != nullptr);
    if (mk) {
        noteBytes(mk->path.data(), mk->path.size());
        note(mk->width, mk->height, mk->x, mk->y, mk->xScale, mk->yScale);
    }
    // Noted as the pass below draws it: on its own canvas, outside the screen's clips.
    std::vector<RectF> screenClips;
    screenClips.swap(clips_);
    canvases_.push_back({0, 0, float(w), float(h)});
    o.drawContent(*this, local, 1.f, tint);
    canvases_.pop_back();
    clips_.swap(screenClips);
    recording_ = outerRecording;
    if (recording_) return note('e', input, m, alpha);  // inside another effect's check

    Kept& k = kept_[o.objectId()];
    k.lastFrame = frame_;
    if (k.input == input && k.w == w && k.h == h && k.tex.validOn(*device_)) {
        drawTexture(k.tex.id(), b, m, {1, 1, 1, alpha});
        return;
    }
    TextureId target = scratch_.target(w, h);
    if (target && !(k.w == w && k.h == h && k.tex.validOn(*device_))) {
        k.tex = Texture::create(device_, w, h, TextureUse::Streaming, PixelOrder::Rgba);
        k.w = w;
        k.h = h;
    }
    if (!target || !k.tex.valid()) {
        if (target) scratch_.release(target);
        kept_.erase(o.objectId());
        o.drawContent(*this, m, alpha, tint);
        return;
    }
    TextureId prev = device_->target();
    std::vector<RectF> outer;
    outer.swap(clips_);
    device_->setTarget(target);
    applyClip();
    device_->clear(0, 0, 0, 0);
    // A pass drawn in part (pictures still to resample) is not kept.
    bool wasUnsettled = unsettled;
    unsettled = false;
    canvases_.push_back({0, 0, float(w), float(h)});
    o.drawContent(*this, local, 1.f, tint);
    canvases_.pop_back();
    bool partial = unsettled || rescaleBudget <= 0;
    unsettled = unsettled || wasUnsettled;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    device_->readPixels(PixelOrder::Rgba, px.data(), w);
    device_->setTarget(prev);
    clips_.swap(outer);
    applyClip();

    applyEffects(px, w, h, o.desaturate, mk != nullptr, mk ? ImageCache::instance().pixels(mk->path) : nullptr);
    device_->update(k.tex.id(), px.data(), w);
    k.input = partial ? 0 : input;
    drawTexture(k.tex.id(), b, m, {1, 1, 1, alpha});
    scratch_.release(target);
}

}  // namespace eng
