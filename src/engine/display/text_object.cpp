/*
 * Turns a string and its style into a layout and the layout into a tinted texture, each made on
 * demand. Setters that change something drop the layout, the next size query or draw shapes it
 * again, and drawing notices that the bitmap belongs to an older layout.
 */
#include "engine/display/text_object.h"
#include <algorithm>
#include <cmath>
#include "engine/display/render_context.h"

namespace eng {

Text::Text(const std::string& text, const std::string& font, float size, float wrapWidth, text::Align align)
    : text_(text) {
    style_.font = font;
    style_.size = size;
    style_.wrapWidth = wrapWidth;
    style_.align = align;
}

void Text::invalidate() {
    layout_.reset();
    markDisplayChanged();
}

void Text::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    invalidate();
}
void Text::setFont(const std::string& font) {
    if (font == style_.font) return;
    style_.font = font;
    invalidate();
}
void Text::setFontSize(float size) {
    if (size == style_.size) return;
    style_.size = size;
    invalidate();
}
void Text::setWrapWidth(float w) {
    if (w == style_.wrapWidth) return;
    style_.wrapWidth = w;
    invalidate();
}
void Text::setAlign(text::Align a) {
    if (a == style_.align) return;
    style_.align = a;
    invalidate();
}

void Text::setLineSpacing(float k) {
    // Written as !(k > 0) so that NaN is refused along with zero and negative values.
    if (k == style_.lineSpacing || !(k > 0)) return;
    style_.lineSpacing = k;
    invalidate();
}

const text::Layout& Text::layout() const {
    if (!layout_) layout_ = text::layout(text_, style_);
    return *layout_;
}

float Text::width() const { return layout().width; }
float Text::height() const { return layout().height; }

void Text::drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) {
    const text::Layout& l = layout();
    if (l.glyphs.empty()) return;
    // Rasterise at the on-screen resolution so glyphs are drawn pixel for pixel. While a scale
    // animation runs, only a few texts a frame are redrawn; the others stretch their last bitmap.
    float s = std::max(0.01f, m.scale());
    // texLayout_ shares ownership of the layout it was drawn from, so a new layout cannot reuse
    // that address and pass for the old one.
    bool stale = !tex_.validOn(rc.device()) || texLayout_ != layout_;
    // Half a percent of drift is tolerated: a bitmap made at 2.0 still serves at 2.005 but not at
    // 2.02.
    bool offScale = !stale && std::fabs(texScale_ - s) > 0.005f * s;
    if (stale || (offScale && rc.rescaleBudget > 0)) {
        // Only a mere change of scale uses the budget; a stale bitmap is redrawn even when none is
        // left.
        if (!stale) --rc.rescaleBudget;
        tex_.release();
        float step = s;
        text::Bitmap bm = text::rasterize(l, style_, step);
        if (bm.width <= 0 || bm.height <= 0) return;
        std::vector<uint32_t> px(bm.alpha.size());
        // Every pixel is white with the glyph coverage as alpha, so a colour change needs only a
        // new tint, not a new bitmap.
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0x00ffffffu | (uint32_t(bm.alpha[i]) << 24);
        tex_ = Texture::create(rc.devicePtr(), bm.width, bm.height, TextureUse::Static, PixelOrder::Argb);
        if (!tex_.valid()) return;
        rc.device().update(tex_.id(), px.data(), bm.width);
        texLayout_ = layout_;
        texScale_ = step;
        texW_ = bm.width;
        texH_ = bm.height;
    }
    const float step = texScale_;
    RectF b = localBounds();
    // The bitmap is rounded up to whole pixels; keep its exact extent.
    RectF r{b.x, b.y, float(texW_) / step, float(texH_) / step};
    rc.drawTexture(tex_.id(), r, m, {tint.r, tint.g, tint.b, tint.a * alpha});
}

}  // namespace eng
