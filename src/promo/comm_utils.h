#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include "engine/anim/transitions.h"
#include "engine/display/object.h"

// Display effects the maker's games share: the shade behind a dialog and its pop-out.
// The overshooting ease for things flying in is `stringUtils::overShoot`.
namespace comm_utils {

// A black rectangle over the whole screen in parent, fading from nothing to `opacity` over
// `time` ms after `delay` ms. It swallows every touch and tap.
std::shared_ptr<eng::Rect> createBgOverlay(eng::Group& parent, float opacity = 0.3f, int64_t delay = 0,
                                           int64_t time = 0);

struct DismissOptions {
    float rotation = -20;  // degrees
    int64_t delay = 0;
    std::function<void()> onComplete;
    // Not read: the pop-out always takes kDismissMs, whatever a caller asks.
    int64_t time = 0;
};
inline constexpr int64_t kDismissMs = 250;

// Turns the object to `rotation`, shrinks it to 0.2 and fades it out, pulling back first.
eng::TransitionId addDismissTransition(const std::shared_ptr<eng::DisplayObject>& object,
                                       const DismissOptions& options = {});

}  // namespace comm_utils
