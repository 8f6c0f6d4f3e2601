/*
 * Opens a titled card over a dark layer, both under one root group, so hiding or removing the root
 * takes everything along. The constructor builds it and starts the opening tweens; afterwards
 * callers add to card() and place things with below(), until remove() drops both references.
 */
#include "scenes/menus/frontCard.h"
#include <algorithm>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/timers.h"
#include "scenes/menus/menuOverlay.h"
#include "scenes/menus/menuWidgets.h"

using namespace menuWidgets;

namespace {
constexpr float kScreenMargin = 40;
}

frontCard::frontCard(eng::Group& parent, float height, const std::string& title, const std::string& name)
    : height_(height) {
    root_ = parent.add<eng::Group>();
    root_->name = name;
    auto shade = addShade(*root_, 0);
    eng::TweenProps dark;
    dark.alpha = menuOverlay::kShadeAlpha;
    eng::engine().transitions().to(shade, dark, timed(menuOverlay::kOpenMs));

    card_ = root_->add<eng::Group>();
    card_->name = name + ".card";
    card_->setPosition(screenWidth() / 2, screenHeight() / 2);
    card_->setScale(0.1f);
    eng::TweenProps grow;
    // Shrinks a card too tall for the screen and never enlarges one: 1500 high on a screen of 1422
    // gives 1382 / 1500, about 0.92.
    grow.xScale = grow.yScale = std::min(1.f, (screenHeight() - kScreenMargin) / height);
    eng::engine().transitions().to(card_, grow, timed(menuOverlay::kOpenMs));
    card_->add<eng::Image>("res/ui/dialog_big_mid1px.png", kWidth, height)->hitTestable = true;
    auto top = card_->add<eng::Image>("res/ui/dialog_settings_top.png");
    top->y = below(0);
    addText(*card_, title, 52, 0, below(0));
    auto bottom = card_->add<eng::Image>("res/ui/dialog_settings_bott.png");
    bottom->y = below(height);
}

void frontCard::addClose(const std::string& name, std::function<void()> onClose) {
    addButton(*card_, "res/ui/settings_close.png", "", 0, 0, 217, below(0), std::move(onClose))->name = name;
}

void frontCard::remove() {
    if (!root_) return;
    root_->visible = false;
    // The timer's closure keeps the root alive until it runs, so the members can be cleared now.
    // That makes a second call harmless, but card() and addClose() must not be used afterwards.
    eng::engine().timers().after(0, [root = root_] { root->removeSelf(); });
    root_.reset();
    card_.reset();
}
