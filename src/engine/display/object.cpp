#include "engine/display/object.h"
#include <algorithm>
#include <cmath>
#include "engine/display/image_cache.h"
#include "engine/display/render_context.h"
#include "engine/display/stage.h"

namespace eng {

static uint64_t g_nextObjectId = 1;

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

static bool g_displayChanged = true;

void markDisplayChanged() { g_displayChanged = true; }

bool takeDisplayChanged() {
    bool c = g_displayChanged;
    g_displayChanged = false;
    return c;
}

DisplayObject::DisplayObject() : id_(g_nextObjectId++) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::setMask(const std::string& path, float w, float h) {
    mask_ = std::make_unique<Mask>();
    mask_->path = path;
    mask_->width = w;
    mask_->height = h;
    markDisplayChanged();
}

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
}
void DisplayObject::toFront() {
    if (parent_) parent_->moveToFront(this);
}
void DisplayObject::toBack() {
    if (parent_) parent_->moveToBack(this);
}

Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotationDeg(rotation) * Affine::scaling(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

RectF DisplayObject::localBounds() const {
    float w = width(), h = height();
    return {-anchorX * w, -anchorY * h, w, h};
}

RectF DisplayObject::contentBounds() const {
    RectF b = localBounds();
    Affine m = contentTransform();
    Vec2 p[4] = {m.apply(b.x, b.y), m.apply(b.x + b.w, b.y), m.apply(b.x, b.y + b.h), m.apply(b.x + b.w, b.y + b.h)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool DisplayObject::attached() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return Stage::isRoot(o);
}

bool DisplayObject::visibleInTree() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible || o->alpha <= 0) return false;
    return attached();
}

// ---- Group

Group::~Group() {
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

void Group::insert(ObjectPtr child) {
    if (!child || child.get() == this) return;
    markDisplayChanged();
    if (child->parent_) child->parent_->remove(child.get());
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void Group::insertAt(size_t index, ObjectPtr child) {
    if (!child || child.get() == this) return;
    markDisplayChanged();
    if (child->parent_) child->parent_->remove(child.get());
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + long(index), std::move(child));
}

bool Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return false;
    (*it)->parent_ = nullptr;
    children_.erase(it);
    markDisplayChanged();
    return true;
}

void Group::removeAll() {
    if (!children_.empty()) markDisplayChanged();
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
}

void Group::moveToFront(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto keep = *it;
    children_.erase(it);
    markDisplayChanged();
    children_.push_back(std::move(keep));
}

void Group::moveToBack(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto keep = *it;
    children_.erase(it);
    markDisplayChanged();
    children_.insert(children_.begin(), std::move(keep));
}

ObjectPtr Group::find(const std::string& n) const {
    for (auto& c : children_) {
        if (c->name == n) return c;
        if (c->isGroup())
            if (auto f = static_cast<Group*>(c.get())->find(n)) return f;
    }
    return nullptr;
}

RectF Group::localBounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (auto& c : children_) {
        if (!c->visible) continue;
        RectF b = c->localBounds();
        if (b.w <= 0 && b.h <= 0 && !c->isGroup()) continue;
        Affine m = c->localTransform();
        Vec2 p[4] = {m.apply(b.x, b.y), m.apply(b.x + b.w, b.y), m.apply(b.x, b.y + b.h),
                     m.apply(b.x + b.w, b.y + b.h)};
        for (auto& q : p) {
            if (!any) {
                x0 = x1 = q.x;
                y0 = y1 = q.y;
                any = true;
            }
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Group::drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) {
    for (size_t i = 0; i < children_.size(); ++i) {
        auto keep = children_[i];  // a child's draw never removes it, but stay safe
        rc.drawObject(*keep, m, alpha, tint);
    }
}

// ---- Rect

static void roundedOutline(const RectF& r, float radius, float inset, std::vector<Vec2>& out) {
    out.clear();
    float rad = std::max(0.f, std::min(radius, std::min(r.w, r.h) / 2) - inset);
    float x0 = r.x + inset, y0 = r.y + inset, x1 = r.x + r.w - inset, y1 = r.y + r.h - inset;
    if (rad <= 0.01f) {
        out = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        return;
    }
    const int seg = rad > 40 ? 16 : 8;
    struct C {
        float cx, cy, a0;
    } corners[4] = {{x1 - rad, y0 + rad, -90},
                    {x1 - rad, y1 - rad, 0},
                    {x0 + rad, y1 - rad, 90},
                    {x0 + rad, y0 + rad, 180}};
    for (auto& c : corners)
        for (int i = 0; i <= seg; ++i) {
            float a = (c.a0 + 90.f * float(i) / float(seg)) * float(M_PI) / 180.f;
            out.push_back({c.cx + rad * std::cos(a), c.cy + rad * std::sin(a)});
        }
}

void Rect::drawContent(RenderContext& rc, const Affine& m, float a, const Color& t) {
    RectF b = localBounds();
    std::vector<Vec2> outer;
    roundedOutline(b, radius, 0, outer);
    if (filled && fill.a > 0) rc.fillPolygon(outer, m, {fill.r * t.r, fill.g * t.g, fill.b * t.b, fill.a * t.a * a});
    if (strokeWidth > 0 && stroke.a > 0) {
        // The stroke is centred on the outline.
        std::vector<Vec2> o2, i2;
        RectF grown{b.x - strokeWidth / 2, b.y - strokeWidth / 2, b.w + strokeWidth, b.h + strokeWidth};
        roundedOutline(grown, radius + strokeWidth / 2, 0, o2);
        roundedOutline(grown, radius + strokeWidth / 2, strokeWidth, i2);
        if (o2.size() == i2.size())
            rc.fillQuadStrip(o2, i2, m, {stroke.r * t.r, stroke.g * t.g, stroke.b * t.b, stroke.a * t.a * a});
    }
}

// ---- Image

Image::Image(const std::string& path) : Image(path, -1, -1) {}

Image::Image(const std::string& path, float w, float h) : path_(path) {
    auto& cache = ImageCache::instance();
    int pw = 0, ph = 0;
    if (cache.size(path, pw, ph)) {
        ok_ = true;
        float ppu = cache.pixelsPerUnit(path);
        nw_ = float(pw) / ppu;
        nh_ = float(ph) / ppu;
    }
    // A negative size asks for the natural one.
    w_ = w < 0 ? nw_ : w;
    h_ = h < 0 ? nh_ : h;
}

// Pictures whose copy would hold at least this many bytes keep only their part on the screen.
static constexpr int64_t kPartBytes = int64_t(4) << 20;

// Whether r drawn through m covers any of v (pixels).
static bool overlaps(const RectF& r, const Affine& m, const RectF& v) {
    RectF o = boundsThrough(m, r);
    return o.x + o.w > v.x && o.x < v.x + v.w && o.y + o.h > v.y && o.y < v.y + v.h;
}

bool Image::hides(const Affine& m, float a, const Color& t, const RectF& v) const {
    if (!ok_ || a * t.a < 0.999f || a < 0.999f || t.a < 0.999f) return false;
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
    RectF b = localBounds();
    Vec2 p = m.apply(b.x, b.y), q = m.apply(b.x + b.w, b.y + b.h);
    constexpr float e = 0.01f;
    if (p.x > v.x + e || p.y > v.y + e || q.x < v.x + v.w - e || q.y < v.y + v.h - e) return false;
    // Known once the picture is first decoded: until then what lies under is drawn.
    return ImageCache::instance().opaque(path_);
}

void Image::drawContent(RenderContext& rc, const Affine& m, float a, const Color& t) {
    RectF b = localBounds();
    if (rc.recording()) {
        rc.noteBytes(path_.data(), path_.size());
        return rc.note(ok_, b, m, a, t);
    }
    auto& cache = ImageCache::instance();
    if (!ok_) {
        rc.drawEmptyBox(b, m, a);
        return;
    }
    // Draw from a copy resampled to the on-screen size when the picture is not rotated: better
    // looking than the renderer's nearest-pixel scaling, and much cheaper to blit. The picture
    // as it is gets a texture only when drawn from it.
    float ca = t.a * a;
    bool turned = !(std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0);
    // Where it was last frame too: a turned copy is made for one place to a quarter pixel, so
    // one moving (a slide, a scroll) would need a copy a frame.
    bool steady = m.a == lastDrawn_.a && m.b == lastDrawn_.b && m.c == lastDrawn_.c && m.d == lastDrawn_.d &&
                  m.tx == lastDrawn_.tx && m.ty == lastDrawn_.ty;
    const bool firstDrawn = lastDrawn_.a == 0 && lastDrawn_.d == 0 && lastDrawn_.b == 0 && lastDrawn_.c == 0;
    // Moved without turning or resizing (a scrolled list, a sliding scene): drawn from one turned
    // copy placed to the whole pixel, which every picture turned alike shares, rather than
    // turned as drawn each frame. One that was never moved has its own, placed to a quarter pixel.
    const bool sliding = !steady && !firstDrawn && m.a == lastDrawn_.a && m.b == lastDrawn_.b &&
                         m.c == lastDrawn_.c && m.d == lastDrawn_.d;
    const Affine was = lastDrawn_;
    lastDrawn_ = m;
    // The size a turned picture is drawn at, in pixels.
    const int turnedW = int(std::lround(b.w * std::hypot(m.a, m.b)));
    const int turnedH = int(std::lround(b.h * std::hypot(m.c, m.d)));
    TextureId tex;
    if (!turned) {
        int pw = int(std::lround(b.w * m.a)), ph = int(std::lround(b.h * m.d));
        int sw = 0, sh = 0;
        if (cache.size(path_, sw, sh) && (pw != sw || ph != sh)) {
            // A big picture at rest running past the screen (the app's background) keeps only
            // the pixels that land on it, as the renderer places the whole copy.
            int scrW = 0, scrH = 0;
            if ((steady || firstDrawn || sliding) && rc.onScreen(scrW, scrH) && int64_t(pw) * ph * 4 >= kPartBytes) {
                Vec2 p = m.apply(b.x, b.y);
                const int ox = int(p.x), oy = int(p.y);
                int part[4] = {std::max(0, -ox), std::max(0, -oy), std::min(pw, scrW - ox), std::min(ph, scrH - oy)};
                // Sliding along one side (a scene coming in or going out), the rows (or columns)
                // on the screen stay the same all the way: kept whole along the slide, it is the
                // part kept at rest too when the picture is as wide (high) as the screen, so a
                // slide neither holds the whole copy nor makes the part again once it stops. A
                // picture first drawn off the screen's edge is taken to be sliding in sideways.
                const bool covers = part[0] == -ox && part[1] == -oy && part[2] - part[0] == scrW &&
                                    part[3] - part[1] == scrH;
                const bool sideways = sliding ? m.ty == was.ty : firstDrawn && !covers;
                const bool upDown = sliding && m.tx == was.tx;
                if (sideways) part[0] = 0, part[2] = pw;
                if (upDown) part[1] = 0, part[3] = ph;
                const int64_t kept = int64_t(part[2] - part[0]) * (part[3] - part[1]);
                if ((!sliding || sideways || upDown) && part[2] > part[0] && part[3] > part[1] &&
                    kept * 10 <= int64_t(pw) * ph * 9) {
                    tex = rc.images().scaled(path_, pw, ph, rc.rescaleBudget, part);
                    if (tex) {
                        RectF r{b.x + float(part[0]) / m.a, b.y + float(part[1]) / m.d, float(part[2] - part[0]) / m.a,
                                float(part[3] - part[1]) / m.d};
                        rc.drawTexture(tex, r, m, {t.r, t.g, t.b, ca}, !(ca >= 0.999f && cache.opaque(path_)));
                        return;
                    }
                }
            }
            tex = rc.images().scaled(path_, pw, ph, rc.rescaleBudget);
        }
        if (tex) {
            rc.drawTexture(tex, b, m, {t.r, t.g, t.b, ca}, !(ca >= 0.999f && cache.opaque(path_)));
            return;
        }
    } else if (!steady && !sliding) {
        rc.unsettled = true;
        // On the move (turning, sliding): turned as it is drawn, from a copy of the size it is
        // drawn at rather than the full-size picture, which is larger to hold and to sample.
        int sw = 0, sh = 0;
        if (turnedW > 0 && turnedH > 0 && cache.size(path_, sw, sh) && turnedW < sw && turnedH < sh)
            tex = rc.images().scaled(path_, turnedW, turnedH, rc.rescaleBudget);
        if (tex) {
            rc.drawTexture(tex, b, m, {t.r, t.g, t.b, ca}, true);
            return;
        }
    } else if (b.w > 0 && b.h > 0) {
        // A turned picture that stays put (tilted cards, not spinning stars): drawn from a copy
        // resampled and turned once, instead of a turned draw from the full-size source.
        int pw = turnedW, ph = turnedH;
        // Mirrored or turned half round (the dialogs' bottom decorations): flipped on the whole
        // pixels an upright copy takes (its corner cut to whole pixels, its size rounded), so
        // that it meets the upright pictures beside it without a step.
        const bool flip = std::fabs(m.b) < 1e-4f * std::fabs(m.a) && std::fabs(m.c) < 1e-4f * std::fabs(m.d);
        if (flip) pw = int(std::lround(b.w * std::fabs(m.a))), ph = int(std::lround(b.h * std::fabs(m.d)));
        if (pw > 0 && ph > 0) {
            float kx = b.w / float(pw), ky = b.h / float(ph);
            Affine turn{m.a * kx, m.b * kx, m.c * ky, m.d * ky, 0, 0};
            Vec2 p = m.apply(b.x, b.y);
            if (flip) {
                turn = {m.a < 0 ? -1.f : 1.f, 0, 0, m.d < 0 ? -1.f : 1.f, 0, 0};
                Vec2 q = m.apply(b.x + b.w, b.y + b.h);
                p = {std::trunc(std::min(p.x, q.x)) + (m.a < 0 ? float(pw) : 0.f),
                     std::trunc(std::min(p.y, q.y)) + (m.d < 0 ? float(ph) : 0.f)};
            }
            // Come to rest after sliding, it keeps the copy it slid with while that is held, rather
            // than make one of its own for the last quarter pixel (every day's moon at once as the
            // finger lifts).
            bool snap = sliding;
            RectF canvas;
            if (!sliding && !flip && !rc.effectCanvas(canvas)) {
                int none = 0, sx = 0, sy = 0;
                snap = bool(rc.images().rotated(path_, pw, ph, turn, {0, 0}, none, sx, sy));
            }
            if (snap) p = {std::round(p.x), std::round(p.y)};
            float cx = std::floor(p.x), cy = std::floor(p.y);
            int ox = 0, oy = 0;
            // In an effect's canvas only the part inside it is made, and nothing when none shows.
            RectF v;
            int keep[4];
            const int* kept = nullptr;
            if (rc.effectCanvas(v)) {
                keep[0] = int(std::floor(v.x - cx)), keep[1] = int(std::floor(v.y - cy));
                keep[2] = int(std::ceil(v.x + v.w - cx)), keep[3] = int(std::ceil(v.y + v.h - cy));
                if (!overlaps(b, m, v)) return;
                kept = keep;
            }
            TextureId rt = rc.images().rotated(path_, pw, ph, turn, {p.x - cx, p.y - cy}, rc.rescaleBudget, ox, oy,
                                               kept);
            int tw = 0, th = 0;
            if (rt && rc.device().size(rt, tw, th)) {
                Affine at = Affine::translate(cx - float(ox), cy - float(oy));
                rc.drawTexture(rt, {0, 0, float(tw), float(th)}, at, {t.r, t.g, t.b, ca}, true);
                return;
            }
        }
    }
    // Past the frame's budget: from a copy of another size while the right one waits, else
    // from the picture as it is.
    int sw = 0, sh = 0;
    if (cache.size(path_, sw, sh) && (turnedW != sw || turnedH != sh))
        tex = rc.images().nearest(path_, turnedW, turnedH);
    if (!tex) tex = rc.images().texture(path_);
    if (!tex) {
        rc.drawEmptyBox(b, m, a);
        return;
    }
    bool opaque = ca >= 0.999f && cache.opaque(path_);
    rc.drawTexture(tex, b, m, {t.r, t.g, t.b, ca}, !opaque);
}

}  // namespace eng
