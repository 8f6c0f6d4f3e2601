/*
 * Builds a dialog card from a top, a middle and a bottom picture, with an optional dark layer, a
 * text to tap and a hold on Back. create() inserts the card small and lets it grow; opened() marks
 * it open when that ends, and until then clearDialog() does nothing. clearDialog() shrinks the
 * card, and the end of that tween removes it with its layer, releases Back and runs the close
 * callback. state_ moves in one direction, from appearing through open and closing to closed.
 */
#include "scenes/menus/richDialog.h"
#include <algorithm>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "navigation/backNavigation.h"
#include "platform/colors.h"
#include "scenes/menus/menuWidgets.h"
#include "services/services.h"
#include "scenes/menus/menuFonts.h"

namespace richDialog {
namespace {

constexpr const char* kTop = "res/ui/dialog_deco_top.png";
constexpr const char* kMid = "res/ui/dialog_deco_mid1px.png";
constexpr const char* kTopWide = "res/ui/dialog_deco_top_w.png";
// Drawn turned over, so not flipped by the renderer: a flipped copy is resampled from its other
// edge, and its side rails would miss the middle's by a pixel.
constexpr const char* kBottom = "res/ui/dialog_deco_bott.png";
constexpr const char* kBottomWide = "res/ui/dialog_deco_bott_w.png";
constexpr const char* kMidWide = "res/ui/dialog_deco_mid1px_w.png";
constexpr float kStartScale = 0.1f;
constexpr float kSeamOverlap = 1;

// The card whose handler Back holds now; a later card may have taken it over.
std::weak_ptr<Card>& backOwner() {
    // Weak, so that remembering the owner does not keep a removed card alive.
    static std::weak_ptr<Card> owner;
    return owner;
}

}  // namespace

std::shared_ptr<eng::Rect> createBgOverlay(eng::Group& parent, std::optional<float> alpha, int64_t delayMs,
                                           std::function<void()> onTap) {
    auto& e = eng::engine();
    eng::RectF screen = e.screenInContent();
    auto layer = parent.add<eng::Rect>(screen.w, screen.h);
    layer->setAnchor(0, 0);
    layer->setPosition(screen.x, screen.y);
    layer->fill = {0, 0, 0, 1};
    layer->alpha = 0;
    layer->hitTestable = true;  // takes touches while still transparent
    // Returning true here and in onTap stops touches at the layer, even when no onTap was given.
    layer->onTouch = [](const eng::TouchEvent&) { return true; };
    layer->onTap = [onTap](const eng::TapEvent&) {
        if (onTap) onTap();
        return true;
    };
    eng::TweenProps p;
    p.alpha = alpha.value_or(0.3f);
    eng::TweenOptions o;
    o.time = kAnimMs;
    o.delay = delayMs;
    e.transitions().to(layer, p, o);
    return layer;
}

CardPtr create(const Options& opt) {
    // The caller gets null without a parent and has to check for it.
    if (!opt.parent) return nullptr;
    auto& e = eng::engine();
    eng::RectF screen = e.screenInContent();
    auto card = std::make_shared<Card>();
    // The handlers below are stored on the card or its children, so a shared pointer in them would
    // make the card own itself.
    std::weak_ptr<Card> weak = card;

    // Added before the card so that it lies beneath it. closeable is copied because opt may be
    // gone by the time of a tap.
    if (opt.dimmed) {
        bool closeable = opt.closeable;
        auto dim = createBgOverlay(*opt.parent, kDimAlpha, kDimDelayMs, [weak, closeable] {
            if (auto c = weak.lock(); c && closeable) c->clearDialog();
        });
        card->dim_ = dim;
    }
    opt.parent->insert(card);
    card->setPosition(opt.x.value_or(screen.x + screen.w / 2), opt.y.value_or(screen.y + screen.h / 2));
    card->width_ = opt.width.value_or(opt.wide ? kWideWidth : kWidth);
    // The decorations scale with the width to keep their proportions: at half the standard width
    // k_ is 0.5 and they are half as high. The middle's height is taken as given.
    card->k_ = card->width_ / (opt.wide ? kWideWidth : kWidth);
    const float deco = kDecoHeight * card->k_;
    // The requested height covers only the middle, and a negative one counts as 0; overallHeight()
    // adds both decorations.
    const float mid = std::max(0.f, opt.height);
    card->overall_ = mid + 2 * deco;
    card->onClose_ = opt.onClose;

    // The middle reaches a unit under each decoration, so no sliver of the scene shows between them
    // where their edges fall between two pixels.
    card->add<eng::Image>(opt.wide ? kMidWide : kMid, card->width_, std::max(1.f, mid) + 2 * kSeamOverlap);
    auto top = card->add<eng::Image>(opt.wide ? kTopWide : kTop, card->width_, deco);
    // With a middle of 200 the decoration's lower edge is at -100, while the middle picture, 202
    // high, reaches up to -101 beneath it.
    top->y = -mid / 2 - deco / 2;
    card->bottom = card->add<eng::Image>(opt.wide ? kBottomWide : kBottom, card->width_, deco);
    card->bottom->y = mid / 2 + deco / 2;
    // Taps on the card never reach the layer behind it.
    card->onTouch = [](const eng::TouchEvent&) { return true; };
    card->onTap = [](const eng::TapEvent&) { return true; };

    if (opt.nextText) {
        card->nextText = card->add<eng::Text>(*opt.nextText, menuFonts::font(), kNextTextSize);
        card->nextText->y = card->bottom->y + card->bottom->height() / 10;
        card->nextText->setColor(colors::toRGB(kNextTextColour));
        // Works whether or not the card is closeable, so it can be the one way to dismiss a card
        // that ignores Back and the dark layer.
        card->nextText->onTap = [weak](const eng::TapEvent&) {
            if (auto c = weak.lock()) c->clearDialog();
            return true;
        };
    }
    if (opt.closeable) {
        // Recorded together with the handler, so that closing can tell whether Back still belongs
        // to this card. A card that is not closeable leaves the current handler alone.
        backOwner() = card;
        navigation::backNavigation().onBack = [weak] {
            if (auto c = weak.lock()) c->clearDialog();
            return true;
        };
    }

    card->setScale(kStartScale);
    eng::TweenProps grow;
    grow.xScale = 1;
    grow.yScale = 1;
    eng::TweenOptions o;
    o.time = kAnimMs;
    o.easing = eng::easing::inOutSine;
    o.onComplete = [weak] {
        if (auto c = weak.lock()) c->opened();
    };
    e.transitions().to(card, grow, o);
    return card;
}

void Card::opened() {
    if (state_ == State::appearing) state_ = State::open;
}

void Card::clearDialog() {
    // Taps and Back during either animation are ignored, so the close callback runs at most once.
    if (state_ != State::open) return;
    state_ = State::closing;
    auto& tr = eng::engine().transitions();
    // The completion handler holds this pointer, which keeps the card alive until the shrinking
    // ends, whoever else lets go of it.
    auto self = std::static_pointer_cast<Card>(shared_from_this());
    if (auto dim = dim_.lock()) {
        eng::TweenProps fade;
        fade.alpha = 0;
        eng::TweenOptions o;
        o.time = kAnimMs;
        tr.to(dim, fade, o);
    }
    eng::TweenProps shrink;
    shrink.xScale = kStartScale;
    shrink.yScale = kStartScale;
    shrink.alpha = 0;
    eng::TweenOptions o;
    o.time = kAnimMs;
    o.easing = eng::easing::inOutBack;
    o.onComplete = [self] {
        self->state_ = State::closed;
        if (auto dim = self->dim_.lock()) dim->removeSelf();
        self->removeSelf();
        // A later card may have taken Back over; clearing it then would leave that card without
        // its handler.
        if (backOwner().lock() == self) {
            navigation::backNavigation().onBack = nullptr;
            backOwner().reset();
        }
        // Comes last, so the callback finds the card removed and its hold on Back released.
        if (self->onClose_) self->onClose_();
    };
    // Stops tweens still running on the card before the shrink begins; the other way round it
    // would cancel the shrink too, and the card would never be removed.
    tr.cancelObject(this);
    tr.to(self, shrink, o);
}

// Does nothing when there is no logo or when the card lies wholly to the right of it.
void keepClearOfLogo(Card& card) {
    auto logo = services::get().logoPromotion().bounds();
    if (!logo) return;
    constexpr float kGap = 10;
    const float half = card.overallHeight() / 2, left = card.x - card.cardWidth() / 2;
    if (left >= logo->x + logo->w) return;
    const float lift = card.y + half - (logo->y - kGap);
    const float room = card.y - half - menuWidgets::safeBand(false).top;
    // A card centred at 600 and 400 high ends at 800; with the logo's top at 780 and the gap of 10
    // it has to rise 30. If only 20 are free above it, it rises 20, since staying inside the safe
    // band comes before clearing the logo.
    if (lift > 0) card.y -= std::min(lift, std::max(0.f, room));
}

}  // namespace richDialog
