/*
 * Draws a number over a round-trip of two states, hidden and popped in, inside one group that the
 * constructor adds to the parent and setNumber() drives.
 */
#include "promo/badge.h"
#include <string>
#include "content/stringUtils.h"
#include "engine/core/engine.h"
#include "scenes/menus/menuWidgets.h"
#include "settings/app_settings.h"

namespace {
constexpr int64_t kPopMs = 500;
}

badge::badge(eng::Group& parent, float x, float y, float size, int number, int64_t delayMs)
    : group_(parent.add<eng::Group>()), size_(size), delayMs_(delayMs) {
    group_->name = "promo.badge";
    group_->setPosition(x, y);
    group_->add<eng::Image>("res/ui/badge.png", 2 * size, 2 * size);
    text_ = group_->add<eng::Text>("0", app_settings::getString(app_settings::numbersFont), size);
    group_->visible = false;
    setNumber(number);
}

void badge::setNumber(int n) {
    // Must be read before setText() replaces the "0". A change from 1 to 2 on a shown badge
    // therefore only swaps the text, while 1, 0, 1 pops in again.
    const bool popIn = n > 0 && !group_->visible && text_->text() == "0";
    if (n <= 0) group_->visible = false;
    number_ = n;
    text_->setText(std::to_string(n));
    // At size 45 the number is held to 54 by 54 on a picture 90 wide.
    stringUtils::fixTextSize(*text_, size_, 1.2f * size_, 1.2f * size_);
    if (!popIn) return;
    group_->visible = true;
    group_->setScale(0.1f);
    group_->alpha = 0;
    if (!eng::hasEngine()) return;
    eng::TweenProps grow;
    grow.xScale = grow.yScale = 1;
    auto& tr = eng::engine().transitions();
    tr.to(group_, grow, menuWidgets::timed(kPopMs, delayMs_, stringUtils::inOutCubicOvershoot));
    eng::TweenProps show;
    show.alpha = 1;
    tr.to(group_, show, menuWidgets::timed(kPopMs, delayMs_));
}
