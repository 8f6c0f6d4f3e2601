#pragma once
#include <memory>
#include <string>
#include "engine/display/object.h"

// A panel rounded on one side only: a rounded rectangle of the full size with a plain one of
// half the height laid over its other half. "up" keeps the top corners round, "down" the
// bottom ones. An optional line runs along the flat side, just outside it.
class HalfRoundedRect : public eng::Group {
public:
    // Made inside `parent` at (x, y), the centre of the panel. Colours are "#AARRGGBB".
    static std::shared_ptr<HalfRoundedRect> create(eng::Group& parent, float x, float y, float width, float height,
                                                   float radius, const std::string& side, float lineThickness = 0,
                                                   const std::string& lineColor = "#ff000000");
    HalfRoundedRect(float width, float height, float radius, const std::string& side);

    // Both rectangles; a text that is no colour is ignored.
    void setFillColor(const std::string& color);
    void setLine(float thickness, const std::string& color);

    const std::shared_ptr<eng::Rect>& rounded() const { return rounded_; }
    const std::shared_ptr<eng::Rect>& plain() const { return plain_; }
    const std::shared_ptr<eng::Rect>& line() const { return line_; }

private:
    bool up_;
    float h_;
    std::shared_ptr<eng::Rect> rounded_, plain_, line_;
};
