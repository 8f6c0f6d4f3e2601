/*
 * Builds a clue's picture in its disguised form and lifts the disguise, either part by part
 * through hints or at once when the answer is right. The questionPicture constructor reads the
 * clue's number from clueHintsState and restores what earlier hints reached; the hints' apply()
 * methods change the picture, charge for it and store the new number. Its meaning depends on the
 * kind: a scale for a map, a light level for a shadow, an opening for a camera, and a plain mark
 * for a flag or a doubled picture. The pictureFinish functions reuse the same picture methods
 * without charging.
 */
#include "scenes/puzzle/pictureHints.h"
#include <algorithm>
#include <cmath>
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "scenes/puzzle/clueHintsState.h"
#include "scenes/puzzle/imgUtils.h"

namespace cfg = app_configuration;

// The order of the tests decides: a clue that passes two of them gets the earlier kind, and an
// image that passes none is plain.
PictureKind pictureKindOf(const clue& c) {
    if (!c.isImage()) return PictureKind::text;
    if (c.isCam()) return PictureKind::camera;
    if (c.isDoubled()) return PictureKind::doubled;
    if (c.isFlag()) return PictureKind::flag;
    if (c.isMap()) return PictureKind::map;
    if (c.isThel()) return PictureKind::shadow;
    return PictureKind::plain;
}

const char* pictureKindName(PictureKind k) {
    switch (k) {
        case PictureKind::text: return "text";
        case PictureKind::camera: return "camera";
        case PictureKind::doubled: return "double";
        case PictureKind::flag: return "flag";
        case PictureKind::map: return "map";
        case PictureKind::shadow: return "shadow";
        case PictureKind::plain: return "plain";
    }
    // Reached only by a value outside the enumerators, so that the function still returns a usable
    // name.
    return "plain";
}

namespace {

eng::TransitionId tweenTo(const eng::ObjectPtr& obj, eng::TweenProps p, int64_t ms, int64_t delay = 0,
                          eng::Easing easing = {}) {
    eng::TweenOptions o;
    o.time = ms;
    o.delay = delay;
    o.easing = std::move(easing);
    return eng::engine().transitions().to(obj, std::move(p), std::move(o));
}

std::string picturePath(const std::string& question) { return clue::picturePath(question); }

}  // namespace

questionPicture::questionPicture(eng::Group& parent, const clue& c, float x, float y, float width, float height)
    : kind(pictureKindOf(c)) {
    float z = 1;
    if (kind == PictureKind::map) {
        z = float(c.getParam().value_or(kDefaultMapZoom));
        // z is a divisor below, so zero, negative, infinite and NaN values fall back to the
        // default; NaN fails the comparison z > 0 and is caught by its negation.
        if (!(z > 0) || !std::isfinite(z)) z = kDefaultMapZoom;
    }
    holder = parent.add<eng::Group>();
    holder->setPosition(x, y);
    // A map is fitted into a box z times the content area, and the holder's mask cuts off what
    // spills over, so at first only its middle part shows.
    auto fitted = imgUtils::fitIn(holder.get(), picturePath(c.question), width * z, height * z);
    image = fitted.image;
    fitScale = fitted.scale;
    holder->setMask(kMaskImage, width, height);
    // Two steps lead from the starting scale to the whole picture. With fitScale 1 and z 2,
    // orgScale is 0.5 and stepScale is -(1 - 0.5) / 2 = -0.25. For the other kinds z is 1, so the
    // step is 0.
    stepScale = -(fitScale - fitScale / z) / 2;
    orgScale = fitScale / z;
    zoom_ = fitScale;

    const double state = clueHintsState::get(c.clueId);
    switch (kind) {
        case PictureKind::doubled:
            if (!c.q2.empty()) {
                secImage = imgUtils::fitIn(holder.get(), picturePath(c.q2), width * z, height * z).image;
                secImage->alpha = 0;
                if (state > 0) showSecond(1000, 1400, 200);
            }
            break;
        case PictureKind::map:
            // The stored number is the absolute scale reached, not a count of steps, and it is set
            // without animation.
            if (state != 0) {
                zoom_ = float(state);
                image->setScale(zoom_);
            }
            break;
        case PictureKind::flag:
            // Grey from the first frame; when the colour was already paid for, it fades in after
            // half a second.
            filter_ = 1;
            holder->desaturate = 1;
            if (state > 0) filterTo(0, ColorHint::kColourMs, 500);
            break;
        case PictureKind::shadow: setGreyLevel(float(state)); break;
        default: break;
    }
}

void questionPicture::zoomTo(float scale, int64_t ms, bool overshoot) {
    // The target is recorded before the animation starts, so the next step counts from it and not
    // from a scale in between.
    zoom_ = scale;
    eng::TweenProps p;
    p.xScale = scale;
    p.yScale = scale;
    // A zoom still running would go on pulling the same scale towards its old end.
    eng::engine().transitions().cancelObject(image.get());
    tweenTo(image, p, ms, 0, overshoot ? eng::Easing(eng::easing::inOutBack) : eng::Easing());
}

void questionPicture::filterTo(float intensity, int64_t ms, int64_t delayMs) {
    // Set at once, so ColorHint::apply() sees 0 and refuses a second tap while the colour is still
    // fading in.
    filter_ = intensity;
    eng::TweenProps p;
    p.desaturate = intensity;
    tweenTo(holder, p, ms, delayMs);
}

void questionPicture::setGreyLevel(float level) {
    // Keeps the level as given; only the tint is limited, so 1.2 is remembered as 1.2 but drawn as
    // 1.
    grey_ = level;
    float l = std::clamp(level, 0.f, 1.f);
    image->tint = {l, l, l, 1};
}

void questionPicture::showSecond(int64_t firstMs, int64_t secondMs, int64_t delayMs) {
    if (!secImage) return;
    secImage->visible = true;
    // Raised when the fade starts, not when it ends, so a second tap during the fade is not
    // charged.
    doubleExposed = true;
    eng::TweenProps out;
    out.alpha = 0;
    tweenTo(image, out, firstMs, delayMs);
    eng::TweenProps in;
    in.alpha = 1;
    tweenTo(secImage, in, secondMs, delayMs);
}

// As with the other hints here, the price comes from hintRemoveCostKey and only references are
// kept, so the clue and the target must outlive the hint.
ShutterHint::ShutterHint(const clue& c, shutter& cam, Callback cb)
    : Hint(hintNames::shutter, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), cam_(cam) {}

void ShutterHint::apply() {
    if (cam_.isFullyOpened()) return;
    // The value openBy returns is what gets stored, and cameraStartOpening hands it back to openBy
    // on the next visit.
    float opened = cam_.openBy(kStep);
    charge();
    clueHintsState::set(clue_.clueId, opened);
}

RadarHint::RadarHint(const clue& c, questionPicture& pic, Callback cb)
    : Hint(hintNames::radar, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), pic_(pic) {}

void RadarHint::apply() {
    // A little slack, so that the last step's rounding does not leave one more step.
    if (pic_.zoom() + 1e-4f < pic_.orgScale + kMinStep) return;
    float next = pic_.zoom() + pic_.stepScale;
    clueHintsState::set(clue_.clueId, next);
    charge();
    pic_.zoomTo(next, kZoomMs, true);
}

ColorHint::ColorHint(const clue& c, questionPicture& pic, Callback cb)
    : Hint(hintNames::color, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), pic_(pic) {}

void ColorHint::apply() {
    // Exact comparison works because the filter is only ever assigned whole values here: 1 for a
    // grey flag, 0 once colouring has begun and for the other kinds.
    if (pic_.filterIntensity() != 1.f) return;
    clueHintsState::set(clue_.clueId, 1);
    charge();
    pic_.filterTo(0, kColourMs);
}

DoubleImgHint::DoubleImgHint(const clue& c, questionPicture& pic, Callback cb)
    : Hint(hintNames::doubleImg, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), pic_(pic) {}

void DoubleImgHint::apply() {
    if (!pic_.secImage || pic_.doubleExposed) return;
    clueHintsState::set(clue_.clueId, 1);
    charge();
    pic_.showSecond(800, 1200);
}

addLightHint::addLightHint(const clue& c, questionPicture& pic, Callback cb)
    : Hint(hintNames::addLight, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), pic_(pic) {}

void addLightHint::apply() {
    // Starts from the stored level. From 0 the taps give 0.06, 0.12 and so on up to 0.36, which
    // are charged; the seventh gives 0.42 and is free, as are those after it.
    const double level = clueHintsState::get(clue_.clueId) + questionPicture::kLightStep;
    pic_.setGreyLevel(float(level));
    clueHintsState::set(clue_.clueId, level);
    if (level < questionPicture::kChargedLightBelow) charge();
}

namespace pictureFinish {

void camera(const clue& c, shutter& cam) {
    cam.openBy();
    cam.takePhoto();
    // The stored opening is no longer needed: for a solved clue cameraStartOpening answers fully
    // open before it looks at the state.
    clueHintsState::set(c.clueId, std::nullopt);
}

void doubled(questionPicture& pic) { pic.showSecond(1000, 1400); }

void map(questionPicture& pic) { pic.zoomTo(pic.orgScale, 800, false); }

void flag(questionPicture& pic) { pic.filterTo(0, 1000); }

// Nine steps at 0, 100 and so on to 800 ms each add 0.07 to the level read once at the start, so
// 0.3 ends at 0.93. The weak pointer lets a pending step do nothing once the picture is gone.
void shadow(const clue& c, std::weak_ptr<questionPicture> weak, const Schedule& schedule) {
    const double start = clueHintsState::get(c.clueId);
    for (int k = 1; k <= questionPicture::kFinishLightSteps; ++k) {
        schedule((k - 1) * 100, [weak, start, k] {
            if (auto pic = weak.lock()) pic->setGreyLevel(float(start + questionPicture::kFinishLightStep * k));
        });
    }
}

}  // namespace pictureFinish

float cameraStartOpening(const clue& c, bool solved) {
    if (solved) return shutter::kFullyOpen;
    double state = clueHintsState::get(c.clueId);
    // A stored 0 counts as no stored opening and falls through to the clue's parameter.
    if (state > 0) return float(state);
    if (auto p = c.getParam()) return float(*p);
    return float(cfg::getNumber(cfg::camInitOpen));
}
