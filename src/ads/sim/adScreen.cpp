/*
 * Keeps one full-screen test ad and one banner strip as state, and draws them only when there is
 * an engine. A show function goes through begin, which ends the ad before it, then stores its
 * callbacks and builds its view. Closing goes through endFull, which clears the ad before it tells
 * the owner. Delayed steps are planned with after, which ties them to the ad that was up at the
 * time. The banner has its own state and view, untouched by the full-screen ad's coming and going.
 */
#include "ads/sim/adScreen.h"
#include <algorithm>
#include "ads/sim/simSdk.h"
#include "engine/core/engine.h"
#include "engine/core/timers.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "engine/device/device_profile.h"

namespace adScreen {

namespace {

struct State {
    Fullscreen full;
    Banner banner;
    unsigned generation = 0;  // a new full-screen ad: the old one's timers fall silent
    // These belong to the ad on screen. endFull and reset empty them, so none is left over for the
    // next ad.
    std::function<void()> onClosed, onWatched;
    std::function<void(int)> onEarn;
    std::shared_ptr<eng::Group> fullView, bannerView;
    std::shared_ptr<eng::Text> countdown;
    std::shared_ptr<eng::DisplayObject> closeControl;
};

State& st() {
    static State s;
    return s;
}

// Must be checked before contentW or contentH, which ask the engine for its size. State, timers
// and callbacks work without it.
bool drawing() { return eng::hasEngine(); }
float contentW() { return eng::engine().contentWidth(); }
float contentH() { return eng::engine().contentHeight(); }

// Plans a step for the current ad. The generation is compared again when the timer fires: a card
// shown at generation 4 moves it to 5 when it goes, so its late close control can't land on the
// next ad. Without timers the step is dropped.
void after(int ms, std::function<void()> fn) {
    eng::Timers* t = simSdk::timers();
    if (!t) return;
    unsigned gen = st().generation;
    t->after(ms, [gen, fn = std::move(fn)] {
        if (st().generation == gen && st().full.kind != Kind::none) fn();
    });
}

std::shared_ptr<eng::Text> label(eng::Group& g, const std::string& text, float size, float x, float y, eng::Color c) {
    auto t = g.add<eng::Text>(text, "native.systemFontBold", size);
    t->setPosition(x, y);
    t->setColor(c);
    return t;
}

// A full-screen layer that takes every touch, so nothing under the ad reacts.
std::shared_ptr<eng::Group> fullLayer(eng::Color backdrop) {
    auto g = std::make_shared<eng::Group>();
    g->name = "ads.fullscreen";
    auto bg = g->add<eng::Rect>(contentW(), contentH());
    bg->setAnchor(0, 0);
    bg->fill = backdrop;
    bg->hitTestable = true;
    bg->onTouch = [](const eng::TouchEvent&) { return true; };
    eng::engine().stage().top().insert(g);
    return g;
}

// The device's insets in content units: an SDK keeps its controls and banners clear of them.
float topInset() { return float(comm_device::facts().safeAreaTop); }
float bottomInset() { return float(comm_device::facts().safeAreaBottom); }

void addCloseControl(const std::string& text) {
    State& s = st();
    // Set before the view is checked, so that a run without an engine still reports the control as
    // up.
    s.full.closeShown = true;
    if (!s.fullView) return;
    auto c = std::make_shared<eng::Group>();
    c->name = "ads.close";
    auto disc = c->add<eng::Circle>(38.f);
    disc->fill = {0.1f, 0.1f, 0.1f, 0.85f};
    disc->stroke = {1, 1, 1, 1};
    disc->strokeWidth = 3;
    label(*c, text, 40, 0, 0, {1, 1, 1, 1});
    // Counted from the right edge and the top inset: with a content width of 1080 and an inset of
    // 40, the centre is at 1010, 130.
    c->setPosition(contentW() - 70, topInset() + 90);
    c->onTap = [](const eng::TapEvent&) {
        close();
        return true;
    };
    s.fullView->insert(c);
    s.closeControl = c;
}

// Takes the view down and returns the state to Kind::none. Raising the generation silences the
// steps still waiting. The callbacks are left alone, so endFull and reset deal with them first.
void dropFull() {
    State& s = st();
    if (s.fullView) s.fullView->removeSelf();
    s.fullView.reset();
    s.countdown.reset();
    s.closeControl.reset();
    s.full = Fullscreen{};
    ++s.generation;
}

// Ends the full-screen ad and then tells its owner.
void endFull() {
    // Taken out first and called last, because the owner may show another ad from inside it.
    // Clearing after the call would wipe that new ad's callbacks and view.
    auto onClosed = std::move(st().onClosed);
    st().onClosed = nullptr;
    st().onWatched = nullptr;
    st().onEarn = nullptr;
    dropFull();
    if (onClosed) onClosed();
}

void begin(Kind kind, const std::string& network, const std::string& placement, bool personalised) {
    // The earlier ad's owner hears of its end before the new ad's fields are written. Callers must
    // set their callbacks after begin, since endFull empties them.
    if (st().full.kind != Kind::none) endFull();
    State& s = st();
    s.full.kind = kind;
    s.full.network = network;
    s.full.placement = placement;
    s.full.personalised = personalised;
}

// The test ads' line for a non-personalised ad, in the game's font so that it joins.
void nonPersonalisedLine(eng::Group& g, float size, float x, float y, eng::Color c) {
    auto t = g.add<eng::Text>(kNonPersonalised, "CoconNextArabic-Light", size);
    t->name = "ads.nonPersonalised";
    t->setPosition(x, y);
    t->setColor(c);
}

void watchedNow() {
    State& s = st();
    // The countdown and finishVideo can both get here for the same video; the flag lets only the
    // first one pay.
    if (s.full.watched) return;
    s.full.watched = true;
    s.full.videoLeftMs = 0;
    if (s.countdown) s.countdown->setText("0");
    auto w = std::move(s.onWatched);
    s.onWatched = nullptr;
    if (w) w();
}

void tick() {
    State& s = st();
    if (s.full.kind != Kind::video || s.full.watched) return;
    // The last step is shortened to what is left: 2500 ms runs as 1000, 1000 and 500.
    int step = std::min(1000, s.full.videoLeftMs);
    after(step, [] {
        State& s = st();
        s.full.videoLeftMs -= std::min(1000, s.full.videoLeftMs);
        // Rounded up to whole seconds, so 1500 ms shows 2 and 500 ms shows 1; zero appears only
        // when nothing is left.
        if (s.countdown) s.countdown->setText(std::to_string((s.full.videoLeftMs + 999) / 1000));
        if (s.full.videoLeftMs > 0) return tick();
        watchedNow();
        // The skip control gives way to the close control, as leaving no longer costs the reward.
        if (s.closeControl) s.closeControl->removeSelf();
        addCloseControl("×");
    });
}

}  // namespace

const Fullscreen& fullscreen() { return st().full; }
const Banner& banner() { return st().banner; }

void showCard(const std::string& network, const std::string& placement, bool personalised,
              std::function<void()> onClosed) {
    begin(Kind::card, network, placement, personalised);
    State& s = st();
    s.onClosed = std::move(onClosed);
    if (drawing()) {
        s.fullView = fullLayer({0, 0, 0, 0.8f});
        const float W = contentW(), H = contentH();
        auto card = s.fullView->add<eng::Rect>(W - 80, H * 0.6f, 24);
        card->setPosition(W / 2, H / 2);
        card->fill = {0.97f, 0.95f, 0.88f, 1};
        card->stroke = {0.75f, 0.6f, 0.25f, 1};
        card->strokeWidth = 4;
        label(*s.fullView, "Test Ad", 64, W / 2, H / 2 - H * 0.18f, {0.3f, 0.2f, 0.05f, 1});
        label(*s.fullView, "network: " + network, 40, W / 2, H / 2 - 20, {0.2f, 0.2f, 0.2f, 1});
        label(*s.fullView, "placement: " + placement, 40, W / 2, H / 2 + 50, {0.2f, 0.2f, 0.2f, 1});
        if (!personalised) nonPersonalisedLine(*s.fullView, 44, W / 2, H / 2 + 130, {0.55f, 0.1f, 0.1f, 1});
    }
    // The delay governs only the control. close and back don't look at closeShown, so the Back key
    // can end the card earlier.
    after(simSdk::settings().closeAfterMs, [] { addCloseControl("×"); });
}

void showVideo(const std::string& network, bool personalised, std::function<void()> onWatched,
               std::function<void()> onClosed) {
    begin(Kind::video, network, "", personalised);
    State& s = st();
    s.onWatched = std::move(onWatched);
    s.onClosed = std::move(onClosed);
    // Set before the view is built, because the countdown label reads it.
    s.full.videoLeftMs = simSdk::settings().videoMs;
    if (drawing()) {
        s.fullView = fullLayer({0.05f, 0.05f, 0.1f, 1});
        const float W = contentW(), H = contentH();
        label(*s.fullView, "Rewarded video", 56, W / 2, H / 2 - 200, {1, 1, 1, 1});
        label(*s.fullView, "network: " + network, 38, W / 2, H / 2 - 120, {0.8f, 0.8f, 0.9f, 1});
        if (!personalised) nonPersonalisedLine(*s.fullView, 40, W / 2, H / 2 + 170, {1, 0.6f, 0.6f, 1});
        s.countdown = label(*s.fullView, std::to_string((s.full.videoLeftMs + 999) / 1000), 120, W / 2, H / 2 + 40,
                            {1, 0.85f, 0.3f, 1});
        s.countdown->name = "ads.videoCountdown";
        auto skip = std::make_shared<eng::Group>();
        skip->name = "ads.videoSkip";
        auto r = skip->add<eng::Rect>(200, 80, 16);
        r->fill = {0.2f, 0.2f, 0.25f, 0.9f};
        label(*skip, "Skip", 36, 0, 0, {1, 1, 1, 1});
        skip->setPosition(W - 140, topInset() + 90);
        skip->onTap = [](const eng::TapEvent&) {
            close();
            return true;
        };
        s.fullView->insert(skip);
        // Kept as the close control so that tick can remove it at the end of the video. closeShown
        // stays false while only the skip is up.
        s.closeControl = skip;
    }
    // A length of zero counts as watched at once, so onWatched runs before this function returns.
    if (s.full.videoLeftMs <= 0) {
        watchedNow();
        addCloseControl("×");
    } else {
        tick();
    }
}

void showOfferwall(std::function<void(int)> onEarn) {
    // No request comes before the wall, so the personalised choice is read from the source here.
    begin(Kind::offerwall, "fyber", "", simSdk::personalisedNow());
    State& s = st();
    s.onEarn = std::move(onEarn);
    if (drawing()) {
        s.fullView = fullLayer({0.93f, 0.93f, 0.95f, 1});
        const float W = contentW(), H = contentH();
        label(*s.fullView, "Offer wall (test)", 56, W / 2, 220, {0.15f, 0.15f, 0.3f, 1});
        auto offer = std::make_shared<eng::Group>();
        offer->name = "ads.offer";
        auto r = offer->add<eng::Rect>(W - 120, 140, 20);
        r->fill = {1, 1, 1, 1};
        r->stroke = {0.4f, 0.4f, 0.6f, 1};
        r->strokeWidth = 3;
        label(*offer, "Install and open an app: +" + std::to_string(simSdk::settings().offerwallCoins), 36, 0, 0,
              {0.1f, 0.1f, 0.2f, 1});
        offer->setPosition(W / 2, H / 2 - 100);
        offer->onTap = [](const eng::TapEvent&) {
            takeOffer();
            return true;
        };
        s.fullView->insert(offer);
    }
    // Unlike the card's, this control comes up without a delay.
    addCloseControl("×");
}

bool close() {
    // False tells the caller that there was nothing to close, so a Back key isn't taken.
    if (st().full.kind == Kind::none) return false;
    endFull();
    return true;
}

bool back() { return close(); }

bool finishVideo() {
    if (st().full.kind != Kind::video) return false;
    // Pays before closing, so onWatched comes ahead of onClosed. If the countdown has already
    // paid, this does nothing and the video just goes.
    watchedNow();
    endFull();
    return true;
}

bool takeOffer() {
    if (st().full.kind != Kind::offerwall) return false;
    int coins = simSdk::settings().offerwallCoins;
    // Must come before endFull, which empties onEarn. The wall goes after one offer, so it pays
    // once each time it is shown.
    if (st().onEarn) st().onEarn(coins);
    endFull();
    return true;
}

void showBanner(const std::string& network, const std::string& edge, int heightPixels, bool personalised) {
    hideBanner();
    State& s = st();
    // Any edge other than "top" becomes "bottom". Without an engine the drawn rectangle below
    // stays at zero.
    s.banner = {true, network, edge == "top" ? "top" : "bottom", heightPixels, personalised};
    if (!drawing()) return;
    const int screenPx = app_context::device().pixelHeight;
    const float W = contentW(), H = contentH();
    // Turns device pixels into content units: 150 px on a screen 2400 px high, with a content
    // height of 1920, gives 120. An unknown screen height gives 0 instead of a division by zero.
    const float h = screenPx > 0 ? float(heightPixels) / float(screenPx) * H : 0;
    // On the inset's edge, never under the status bar or the home indicator.
    const float top = s.banner.edge == "top" ? topInset() : H - bottomInset() - h;
    s.banner.left = 0;
    s.banner.top = top;
    s.banner.width = W;
    s.banner.height = h;
    auto g = std::make_shared<eng::Group>();
    g->name = "ads.banner";
    auto r = g->add<eng::Rect>(W, h);
    r->fill = {0.16f, 0.42f, 0.7f, 1};
    r->stroke = {1, 1, 1, 1};
    r->strokeWidth = 2;
    r->hitTestable = true;
    r->onTouch = [](const eng::TouchEvent&) { return true; };
    // The text follows the strip's height up to a limit: a height of 60 gives 27, while 120 would
    // give 54 and is held at 34.
    const float size = std::min(34.f, h * 0.45f);
    // Positions count from the strip's centre. The name moves left only when the non-personalised
    // line needs the room on the right.
    label(*g, "Test banner: " + network, size, personalised ? 0 : -W * 0.12f, 0, {1, 1, 1, 1});
    if (!personalised) nonPersonalisedLine(*g, size, W * 0.3f, 0, {1, 0.9f, 0.6f, 1});
    g->setPosition(W / 2, top + h / 2);
    eng::engine().stage().top().insertAt(0, g);  // under a full-screen ad
    s.bannerView = g;
}

void setBannerDrawn(bool drawn) {
    // Changes only the view; banner() still reports the strip as shown.
    if (st().bannerView) st().bannerView->visible = drawn;
}

void hideBanner() {
    State& s = st();
    if (s.bannerView) s.bannerView->removeSelf();
    s.bannerView.reset();
    s.banner = Banner{};
}

nlohmann::json dump() {
    const State& s = st();
    // Indexed by the value of Kind, so the names must keep the enum's order and a new kind needs
    // its entry here.
    static const char* kinds[] = {"none", "card", "video", "offerwall"};
    nlohmann::json f = {{"kind", kinds[int(s.full.kind)]},
                        {"network", s.full.network},
                        {"placement", s.full.placement},
                        {"closeShown", s.full.closeShown},
                        {"personalised", s.full.personalised}};
    if (s.full.kind == Kind::video) f["videoLeftMs"] = s.full.videoLeftMs;
    return f;
}

void reset() {
    // Cleared field by field instead of replacing the whole State: the generation must keep
    // rising, or a timer from before the reset could match a later ad.
    State& s = st();
    s.onClosed = nullptr;
    s.onWatched = nullptr;
    s.onEarn = nullptr;
    dropFull();
    hideBanner();
}

}  // namespace adScreen
