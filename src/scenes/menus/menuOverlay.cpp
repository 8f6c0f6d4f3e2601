/*
 * Gives an overlay scene its dark layer, its growing card and its Back handling. A derived scene
 * calls makeCard first, since onBack fades the layer made there.
 */
#include "scenes/menus/menuOverlay.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "navigation/backNavigation.h"
#include "scenes/menus/menuWidgets.h"

eng::Group& menuOverlay::makeCard(float x, float y, std::function<void()> onOpened) {
    auto& tr = eng::engine().transitions();
    shade_ = menuWidgets::addShade(view(), 0);
    eng::TweenProps dark;
    dark.alpha = kShadeAlpha;
    tr.to(shade_, dark, menuWidgets::timed(kOpenMs));
    card_ = view().add<eng::Group>();
    card_->setPosition(x, y);
    card_->setScale(0.1f);
    eng::TweenProps grow;
    grow.xScale = grow.yScale = 1;
    tr.to(card_, grow, menuWidgets::timed(kOpenMs, 0, {}, std::move(onOpened)));
    return *card_;
}

void menuOverlay::didShow(const nlohmann::json&) {
    // The hook captures this, so willHide has to clear it before the scene goes away.
    navigation::backNavigation().overlayOnBack = [this] { return onBack(); };
}

void menuOverlay::willHide() { navigation::backNavigation().overlayOnBack = nullptr; }

void menuOverlay::close(int64_t fadeMs) {
    // A second tap or Back during the fade must not ask the scene manager to hide again.
    if (closing_) return;
    closing_ = true;
    eng::engine().scenes().hideOverlay("fade", fadeMs);
}

bool menuOverlay::onBack() {
    eng::TweenProps clear;
    clear.alpha = 0;
    eng::engine().transitions().to(shade_, clear, menuWidgets::timed(kBackMs));
    close(kBackMs);
    return true;
}
