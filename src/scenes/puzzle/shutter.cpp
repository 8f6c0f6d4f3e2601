/*
 * Builds a picture behind six rotating blades, a frame and a mask, then animates it. newCamera
 * fixes the layer order and records each blade's rotation in targets_, parallel to blades_. openBy
 * moves those targets and turns the blades towards them, while takePhoto starts a white flash that
 * repeats itself through blink.
 */
#include "scenes/puzzle/shutter.h"
#include <cmath>
#include <numbers>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "platform/Sounds.h"
#include "scenes/puzzle/imgUtils.h"

namespace {

// Each run fades to the opposite end and starts the next on completion, so a full flash takes two
// runs of 375 ms. The callback holds only a weak pointer, so it does not keep the rectangle alive.
void blink(std::weak_ptr<eng::Rect> weak) {
    auto flash = weak.lock();
    if (!flash) return;  // the scene has gone
    eng::TweenProps p;
    p.alpha = flash->alpha >= 0.5f ? 0.f : 1.f;
    eng::TweenOptions o;
    o.time = shutter::kBlinkPeriodMs / 2;
    o.onComplete = [weak] { blink(weak); };
    eng::engine().transitions().to(flash, p, o);
}

}  // namespace

std::shared_ptr<shutter> shutter::newCamera(const std::string& path, float width, float height) {
    auto cam = std::make_shared<shutter>();
    auto fitted = imgUtils::fillIn(cam.get(), path, width, height);
    cam->picture_ = fitted.image;
    cam->flash_ = cam->add<eng::Rect>(width, height);
    cam->flash_->fill = {1, 1, 1, 1};
    cam->flash_->alpha = 0;

    const float d = kSideFactor * width;
    const float bases[] = {280, 90, 30, 340, 210, 150};
    for (float angle : bases) {
        auto blade = cam->add<eng::Image>(kBladeImage, d, d);
        blade->setAnchor(0.25f, 0.15f);
        blade->rotation = 90 - angle;
        const float rad = (angle + kAngleOffset) * std::numbers::pi_v<float> / 180.f;
        blade->setPosition(d / 2 * std::cos(rad), -d / 2 * std::sin(rad));
        cam->blades_.push_back(blade);
        cam->targets_.push_back(blade->rotation);
    }
    // The blades of 280 and 90 degrees lie over the others.
    cam->blades_[0]->toFront();
    cam->blades_[1]->toFront();
    cam->frame_ = cam->add<eng::Image>(kFrameImage, d, d);
    cam->setMask(kMaskImage, width, height);
    return cam;
}

float shutter::openBy(std::optional<float> degrees) {
    float step = degrees ? *degrees : kFullyOpen - opened_;
    if (!degrees && isFullyOpened()) return opened_;
    opened_ += step;
    auto& tr = eng::engine().transitions();
    for (size_t i = 0; i < blades_.size(); ++i) {
        // Counts from the stored target, not the blade's current rotation, so a call during a turn
        // loses no degrees: 20 and then 20 from rotation 0 ends at -40, though the first tween was
        // cancelled halfway.
        targets_[i] -= step;
        eng::TweenProps p;
        p.rotation = targets_[i];
        eng::TweenOptions o;
        o.time = kOpenMs;
        o.easing = step > 30 ? eng::easing::outSine : eng::easing::inOutBack;
        tr.cancelObject(blades_[i].get());
        tr.to(blades_[i], p, o);
    }
    Sounds::play(Sounds::camFocus);
    return opened_;
}

void shutter::takePhoto() {
    std::weak_ptr<eng::Rect> weak = flash_;
    eng::TweenProps p;
    p.alpha = 1;
    eng::TweenOptions o;
    // The zero-length tween serves as a delayed switch to full white, so the first blink finds
    // alpha at 1 and fades out.
    o.time = 0;
    o.delay = kPhotoDelayMs;
    o.onComplete = [weak] {
        Sounds::play(Sounds::camFlash);
        blink(weak);
    };
    eng::engine().transitions().to(flash_, p, o);
}
