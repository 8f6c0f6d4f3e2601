/*
 * Fits a display tree to the screen and draws it, and saves either the whole screen or one object
 * as a PNG. Scale and offsets are worked out once per content size, then reused by drawing and
 * captures. Drawing and both captures return false at once when the device is not ok.
 */
#include "engine/display/renderer.h"
#include <algorithm>
#include <cmath>
#include "engine/backend/image_codec.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/object.h"

namespace eng {

Renderer::Renderer(std::shared_ptr<RenderDevice> screen)
    : screen_(std::move(screen)), rc_(screen_), pw_(screen_->pixelWidth()), ph_(screen_->pixelHeight()) {
    setContentSize(float(pw_), float(ph_));
}

Renderer::~Renderer() = default;

bool Renderer::ok() const { return screen_->ok(); }

void Renderer::setContentSize(float w, float h) {
    cw_ = w;
    ch_ = h;
    relayout();
}

// The smaller ratio wins so all the content fits, and the spare pixels are split evenly. Content
// of 320 x 240 on 1920 x 1080 pixels gives min(6, 4.5) = 4.5, offX_ 240 and offY_ 0.
void Renderer::relayout() {
    scale_ = std::min(float(pw_) / cw_, float(ph_) / ch_);
    offX_ = (float(pw_) - cw_ * scale_) / 2;
    offY_ = (float(ph_) - ch_ * scale_) / 2;
    rc_.pixelScale = scale_;
}

RectF Renderer::screenInContent() const {
    Vec2 a = screenToContent(0, 0), b = screenToContent(float(pw_), float(ph_));
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool Renderer::draw(Group& root) {
    if (!ok()) return false;
    rc_.rescaleBudget = RenderContext::kRescalesPerFrame;
    rc_.unsettled = false;
    screen_->setTarget({});
    Affine m = Affine::translate(offX_, offY_) * Affine::scaling(scale_, scale_);
    rc_.drawScreen(root, m, pw_, ph_);
    screen_->present();
    rc_.endFrame();
    rc_.images().endFrame();
    ImageCache::instance().endFrame();
    // True means this frame took a cheaper path or used up its rescale budget, so another draw may
    // look different even if the tree stays still.
    return rc_.unsettled || rc_.rescaleBudget <= 0;
}

static bool savePixels(PixelBuffer& px, const std::string& path) {
    std::string dir = path.substr(0, path.find_last_of('/'));
    // Without a slash, dir holds the whole file name, which must not become a directory.
    if (path.find('/') != std::string::npos && !dir.empty()) makeDirs(dir);
    std::string error;
    bool ok = encodePNG(px, path, error);
    if (!ok) logError("capture", "cannot save " + path + ": " + error);
    return ok;
}

bool Renderer::savePNG(const std::string& path) {
    if (!ok()) return false;
    PixelBuffer px(pw_, ph_);
    TextureId prev = screen_->target();
    screen_->setTarget({});
    bool read = screen_->readPixels(PixelOrder::Argb, px.px.data(), pw_);
    screen_->setTarget(prev);
    return read && savePixels(px, path);
}

bool Renderer::captureObject(DisplayObject& o, const std::string& path) {
    if (!ok()) return false;
    RectF cb = o.contentBounds();
    int w = std::clamp(int(std::ceil(cb.w * scale_)), 1, 4096), h = std::clamp(int(std::ceil(cb.h * scale_)), 1, 4096);
    Texture t = Texture::create(screen_, w, h, TextureUse::Target, PixelOrder::Argb);
    if (!t.valid()) return false;
    // Stops at the parent because drawAlone applies the object's own transform. The bounds' corner
    // lands on pixel 0, 0, and ancestors' alpha is not applied.
    Affine parentM = Affine::scaling(scale_, scale_) * Affine::translate(-cb.x, -cb.y);
    if (o.parent()) parentM = parentM * o.parent()->contentTransform();
    PixelBuffer px(w, h);
    rc_.drawAlone(o, t.id(), parentM, PixelOrder::Argb, px.px, w);
    t.release();
    return savePixels(px, path);
}

}  // namespace eng
