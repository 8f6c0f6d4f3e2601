#pragma once
#include <memory>
#include <string>
#include "engine/display/geometry.h"
#include "engine/display/image_cache.h"
#include "engine/display/render_context.h"

namespace eng {

class DisplayObject;
class Group;
class RenderDevice;

// Letterboxes the game's logical content onto the device screen, draws the stage and captures
// frames and objects as PNG files.
class Renderer {
public:
    explicit Renderer(std::shared_ptr<RenderDevice> screen);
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
    // True when the frame was drawn in part and the next one would finish it.
    bool draw(Group& root);
    bool savePNG(const std::string& path);  // the last drawn frame
    // Draws one object alone (at its content position) into a PNG of its bounds.
    bool captureObject(DisplayObject& o, const std::string& path);
    RenderContext& context() { return rc_; }
    bool ok() const;
private:
    void relayout();
    std::shared_ptr<RenderDevice> screen_;
    RenderContext rc_;
    int pw_, ph_;
    float cw_ = 0, ch_ = 0, scale_ = 1, offX_ = 0, offY_ = 0;
};

}  // namespace eng
