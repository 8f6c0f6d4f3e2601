/*
 * Scales pictures to a box and lays invisible touch rectangles over objects. fitIn() and fillIn()
 * share load() and place() and differ in the scale they ask for and in how they treat a picture
 * that did not load.
 */
#include "scenes/puzzle/imgUtils.h"
#include "engine/core/files.h"
#include "platform/Sounds.h"

namespace imgUtils {
namespace {

std::shared_ptr<eng::Image> load(const std::string& path, const std::string& baseDir) {
    return std::make_shared<eng::Image>(baseDir.empty() ? path : eng::joinPath(baseDir, path));
}

Fitted place(eng::Group* parent, std::shared_ptr<eng::Image> img, float scale, float x, float y) {
    img->setScale(scale);
    img->setPosition(x, y);
    if (parent) parent->insert(img);
    return {std::move(img), scale};
}

}  // namespace

float scaleFit(float iw, float ih, float bw, float bh) {
    // Keeps the ratios below from dividing by zero; such sizes leave the picture unscaled.
    if (iw <= 0 || ih <= 0 || bw <= 0 || bh <= 0) return 1;
    // A 200 by 100 picture in a 100 by 100 box gets 0.5 and shows as 100 by 50.
    return ih / iw < bh / bw ? bw / iw : bh / ih;  // a flatter picture fills the width
}

float scaleFill(float iw, float ih, float tw, float th) {
    if (iw <= 0 || ih <= 0 || tw <= 0 || th <= 0) return 1;
    // The same picture and box give 1 here: the height just covers and the width overhangs.
    return th / tw < ih / iw ? tw / iw : th / ih;  // a flatter box is covered across its width
}

Fitted fitIn(eng::Group* parent, const std::string& path, float boxW, float boxH, float x, float y,
             const std::string& baseDir) {
    auto img = load(path, baseDir);
    float s = scaleFit(img->naturalWidth(), img->naturalHeight(), boxW, boxH);
    return place(parent, std::move(img), s, x, y);
}

Fitted fillIn(eng::Group* parent, const std::string& path, float boxW, float boxH, float x, float y,
              const std::string& baseDir) {
    auto img = load(path, baseDir);
    // Returns before place(), so the parent gets no child. fitIn() has no such check and inserts
    // the image regardless.
    if (!img->loaded()) return {nullptr, 1};
    float s = scaleFill(img->naturalWidth(), img->naturalHeight(), boxW, boxH);
    return place(parent, std::move(img), s, x, y);
}

std::shared_ptr<eng::Rect> addTouchArea(const TouchAreaOptions& o) {
    if (!o.object) return nullptr;
    eng::Group* parent = o.parent ? o.parent : o.object->parent();
    auto area = std::make_shared<eng::Rect>(o.object->width() * o.object->xScale * o.widthMult,
                                            o.object->height() * o.object->yScale * o.heightMult);
    area->visible = false;
    area->hitTestable = true;
    // Position and size are copied once; the area does not follow an object that moves or grows
    // later.
    area->setPosition(o.object->x, o.object->y);
    std::string sound = o.sound.empty() ? std::string(Sounds::tap) : o.sound;
    // The sound and the tap callback are copied into the handlers, as the options may be gone by
    // the time of a touch.
    area->onTouch = [sound](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began) Sounds::play(sound);
        return true;
    };
    auto tap = o.onTap;
    area->onTap = [tap](const eng::TapEvent&) {
        if (tap) tap();
        return true;
    };
    // Without a parent, the returned pointer is the area's only owner.
    if (parent) parent->insert(area);
    return area;
}

}  // namespace imgUtils
