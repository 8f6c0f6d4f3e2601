/*
 * Runs two effects on the engine's shared transitions, a shade that fades in and an object that
 * turns, shrinks and fades away; without an engine the shade takes its final opacity at once and
 * the pop-out does not start.
 */
#include "promo/comm_utils.h"
#include "engine/anim/easing.h"
#include "engine/core/engine.h"
#include "scenes/menus/menuWidgets.h"

namespace comm_utils {

std::shared_ptr<eng::Rect> createBgOverlay(eng::Group& parent, float opacity, int64_t delay, int64_t time) {
    auto shade = menuWidgets::addShade(parent, 0);
    // Swallows touches while still transparent, before it has faded in.
    shade->hitTestable = true;
    eng::TweenProps in;
    in.alpha = opacity;
    if (eng::hasEngine()) eng::engine().transitions().to(shade, in, menuWidgets::timed(time, delay));
    else shade->alpha = opacity;
    return shade;
}

eng::TransitionId addDismissTransition(const std::shared_ptr<eng::DisplayObject>& object,
                                       const DismissOptions& options) {
    // Returning 0 here also means `onComplete` is not called, so a caller must not count on it for
    // its own cleanup.
    if (!object || !eng::hasEngine()) return 0;
    eng::TweenProps out;
    out.rotation = options.rotation;
    out.xScale = out.yScale = 0.2f;
    out.alpha = 0;
    return eng::engine().transitions().to(object, out,
                                          menuWidgets::timed(kDismissMs, options.delay, eng::easing::inBack,
                                                             options.onComplete));
}

}  // namespace comm_utils
