/*
 * Draws a panel with two round corners from a fully rounded rectangle, a plain one over half of it
 * and a hidden line. Both rectangles must share one colour to look like a single shape, which is
 * why the fill is set on them together.
 */
#include "scenes/menus/HalfRoundedRect.h"
#include "platform/colors.h"

std::shared_ptr<HalfRoundedRect> HalfRoundedRect::create(eng::Group& parent, float x, float y, float width,
                                                         float height, float radius, const std::string& side,
                                                         float lineThickness, const std::string& lineColor) {
    auto r = std::make_shared<HalfRoundedRect>(width, height, radius, side);
    r->setPosition(x, y);
    parent.insert(r);
    if (lineThickness > 0) r->setLine(lineThickness, lineColor);
    return r;
}

HalfRoundedRect::HalfRoundedRect(float width, float height, float radius, const std::string& side)
    : up_(side != "down"), h_(height) {
    rounded_ = add<eng::Rect>(width, height, radius);
    // The plain half hides the round corners of the other side.
    plain_ = add<eng::Rect>(width, height / 2);
    // For "up" and height 100, the plain half is 50 tall and centred at 25, so it covers 0 to 50.
    plain_->y = up_ ? height / 4 : -height / 4;
    line_ = add<eng::Rect>(width, 0);
    line_->visible = false;
}

void HalfRoundedRect::setFillColor(const std::string& color) {
    auto c = colors::parse(color);
    if (!c) return;
    rounded_->fill = *c;
    plain_->fill = *c;
}

void HalfRoundedRect::setLine(float thickness, const std::string& color) {
    auto c = colors::parse(color);
    if (!c || thickness <= 0) {
        line_->visible = false;
        return;
    }
    line_->setHeight(thickness);
    // With height 100 and thickness 4, "up" gives 52: the line runs from 50 to 54.
    line_->fill = *c;
    // Outside the flat edge: below the panel for "up", above it for "down".
    line_->y = up_ ? h_ / 2 + thickness / 2 : -h_ / 2 - thickness / 2;
    line_->visible = true;
}
