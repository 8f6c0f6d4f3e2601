#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/display/geometry.h"

namespace eng {

class Group;
class RenderContext;
class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase p);

// Raised when the display tree changes in a way the loop cannot see from its own work (a child
// added, removed or reordered, a text or mask replaced): the next frame is drawn. Taking it
// lowers it.
void markDisplayChanged();
bool takeDisplayChanged();

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // content coordinates
    float xStart = 0, yStart = 0;  // where the touch began
    int id = 0;
    int64_t time = 0;                 // engine uptime ms
    DisplayObject* target = nullptr;  // the object whose handler is called
};

struct TapEvent {
    float x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

// Image mask: a picture whose luminance is the opacity, scaled to a size in the masked
// object's coordinates and centred on its origin (plus maskX, maskY).
struct Mask {
    std::string path;
    float width = 0, height = 0;
    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
};

// A retained display object. Position is that of the anchor point in the parent's coordinates;
// rotation (degrees, clockwise) and scale turn around it.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float rotation = 0;
    float xScale = 1, yScale = 1;
    float alpha = 1;
    bool visible = true;
    Color tint;                // colour multiply, also passed down to a group's children
    float desaturate = 0;      // filter intensity, 0 (none) to 1 (grey)
    bool hitTestable = false;  // takes touches even when invisible or transparent
    std::string name;          // for automation and logs
    std::function<bool(const TouchEvent&)> onTouch;
    std::function<bool(const TapEvent&)> onTap;
    // The mouse wheel over the object or one inside it: notches, positive away from the player.
    std::function<bool(float notches)> onWheel;

    virtual bool isGroup() const { return false; }
    // Natural or given size; a group's is the size of its children's bounds.
    virtual float width() const { return w_; }
    virtual float height() const { return h_; }
    virtual void setWidth(float w) { w_ = w; }
    virtual void setHeight(float h) { h_ = h; }
    void setSize(float w, float h) {
        setWidth(w);
        setHeight(h);
    }
    void setPosition(float px, float py) {
        x = px;
        y = py;
    }
    void setAnchor(float ax, float ay) {
        anchorX = ax;
        anchorY = ay;
    }
    void setScale(float s) { xScale = yScale = s; }
    void setFillColor(Color c) { tint = c; }

    void setMask(const std::string& path, float w, float h);
    void clearMask() {
        mask_.reset();
        markDisplayChanged();
    }
    Mask* mask() { return mask_.get(); }
    const Mask* mask() const { return mask_.get(); }

    Group* parent() const { return parent_; }
    void removeSelf();
    void toFront();
    void toBack();

    Affine localTransform() const;
    // From this object's coordinates to content coordinates (the stage's).
    Affine contentTransform() const;
    Vec2 localToContent(float lx, float ly) const { return contentTransform().apply(lx, ly); }
    Vec2 contentToLocal(float cx, float cy) const { return contentTransform().inverse().apply(cx, cy); }
    // Bounds in local coordinates (the anchor applied).
    virtual RectF localBounds() const;
    // Axis-aligned bounds in content coordinates.
    RectF contentBounds() const;
    // Visible itself and through all its ancestors, and attached to a stage.
    bool visibleInTree() const;
    bool attached() const;

    // Draws the object's own content (no effects) with m = local to target pixels.
    virtual void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) {}
    // Whether drawn so it paints every pixel of `screen` (pixels) opaque, hiding what lies under.
    virtual bool hides(const Affine& m, float alpha, const Color& tint, const RectF& screen) const { return false; }

    uint64_t objectId() const { return id_; }

protected:
    float w_ = 0, h_ = 0;

private:
    friend class Group;
    Group* parent_ = nullptr;
    std::unique_ptr<Mask> mask_;
    uint64_t id_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
    Group() { anchorX = anchorY = 0; }
    // Children someone else still holds must not point back at a group that is gone.
    ~Group() override;
    bool isGroup() const override { return true; }
    // Adds (or moves) the child on top of the others.
    void insert(ObjectPtr child);
    void insertAt(size_t index, ObjectPtr child);
    bool remove(DisplayObject* child);
    void removeAll();
    void moveToFront(DisplayObject* child);
    void moveToBack(DisplayObject* child);
    const std::vector<ObjectPtr>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    ObjectPtr child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A direct or deeper child by name, depth first.
    ObjectPtr find(const std::string& name) const;

    float width() const override { return localBounds().w; }
    float height() const override { return localBounds().h; }
    void setWidth(float) override {}
    void setHeight(float) override {}
    RectF localBounds() const override;
    void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) override;

    // Makes a typed child and inserts it.
    template <class T, class... A>
    std::shared_ptr<T> add(A&&... args) {
        auto p = std::make_shared<T>(std::forward<A>(args)...);
        insert(p);
        return p;
    }

private:
    std::vector<ObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

// Plain or rounded rectangle, filled and/or stroked.
class Rect : public DisplayObject {
public:
    Rect(float w, float h, float cornerRadius = 0) {
        w_ = w;
        h_ = h;
        radius = cornerRadius;
    }
    float radius = 0;
    Color fill{1, 1, 1, 1};
    bool filled = true;
    Color stroke{0, 0, 0, 1};
    float strokeWidth = 0;
    void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) override;
};

// A picture from a file under the resource directory (or an absolute path). A missing file
// is logged and drawn as an empty box of the object's size.
class Image : public DisplayObject {
public:
    explicit Image(const std::string& path);  // natural size from the file
    Image(const std::string& path, float w, float h);
    const std::string& path() const { return path_; }
    bool loaded() const { return ok_; }
    float naturalWidth() const { return nw_; }
    float naturalHeight() const { return nh_; }
    void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) override;
    bool hides(const Affine& m, float alpha, const Color& tint, const RectF& screen) const override;
private:
    std::string path_;
    bool ok_ = false;
    float nw_ = 0, nh_ = 0;
    Affine lastDrawn_{0, 0, 0, 0, 0, 0};  // whether a turned picture holds still between frames
};

// Circle of a radius, centred on its position.
class Circle : public Rect {
public:
    explicit Circle(float r) : Rect(2 * r, 2 * r, r) {}
};

}  // namespace eng
