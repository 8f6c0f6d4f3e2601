#pragma once
#include <memory>
#include <string>
#include "engine/display/object.h"
#include "engine/display/texture.h"
#include "engine/text/text_layout.h"

namespace eng {

// A text on screen. Its size is that of its layout (the wrap width when wrapping); the layout
// is shaped once per text and style and kept, the glyphs are drawn once per pixel scale.
class Text : public DisplayObject {
public:
    Text(const std::string& text, const std::string& font, float size, float wrapWidth = 0,
         text::Align align = text::Align::Center);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const text::Style& style() const { return style_; }
    void setFont(const std::string& font);
    void setFontSize(float size);
    void setWrapWidth(float w);
    void setAlign(text::Align a);
    // Line height as a multiple of the font's own (Arabic fonts leave room for stacked marks).
    void setLineSpacing(float k);
    void setColor(Color c) { tint = c; }

    float width() const override;
    float height() const override;
    void setWidth(float w) override { setWrapWidth(w); }
    void setHeight(float) override {}
    const text::Layout& layout() const;
    void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) override;

private:
    void invalidate();
    std::string text_;
    text::Style style_;
    mutable std::shared_ptr<const text::Layout> layout_;
    Texture tex_;  // the glyphs at texScale_ pixels per unit
    std::shared_ptr<const text::Layout> texLayout_;
    float texScale_ = 0;
    int texW_ = 0, texH_ = 0;
};

}  // namespace eng
