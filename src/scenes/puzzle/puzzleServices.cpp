/*
 * Passes the puzzle screen's calls on to functions that other modules have stored in one shared
 * Hooks object, so the screen need not know whether a module is there. Each call looks its hook up
 * afresh, which means a module may install late. The store overlay bypasses the hooks and goes
 * through the engine's scene manager.
 */
#include "scenes/puzzle/puzzleServices.h"
#include <cmath>
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "platform/app_context.h"
#include "promo/comm_follow.h"
#include "engine/device/device_profile.h"
#include "store/coinsManager.h"

namespace puzzleServices {

// Built on the first call, so modules may fill it in from their own static initialisers in any
// order.
Hooks& hooks() {
    static Hooks h;
    return h;
}

void showBanner() {
    if (hooks().showBanner) hooks().showBanner();
}

void hideBanner() {
    if (hooks().hideBanner) hooks().hideBanner();
}

int bannerHeightPixels() {
    if (hooks().bannerHeightPixels) return hooks().bannerHeightPixels();
    // 50 dp, a dp being a pixel at 160 dots per inch.
    const auto& d = app_context::device();
    if (d.displayInchesHigh <= 0) return 0;
    // 1920 pixels over 5 inches is 384 dots per inch, so 50 * 384 / 160 gives 120 pixels.
    return int(std::lround(50.0 * (d.pixelHeight / d.displayInchesHigh) / 160.0));
}

bool videoAvailable() { return hooks().videoAvailable && hooks().videoAvailable(); }

void showVideo() {
    if (hooks().showVideo) hooks().showVideo();
}

bool offerwallPresent() { return hooks().offerwallPresent && hooks().offerwallPresent(); }

void showOfferwall() {
    if (hooks().showOfferwall) hooks().showOfferwall();
}

void refreshOfferwallCoins() {
    if (!hooks().refreshOfferwallCoins) return;
    eng::logLine("fyber refreshCoins");
    // The callback captures nothing, so it may run after the caller has gone.
    hooks().refreshOfferwallCoins([](int amount) {
        eng::logLine("Fyber update coins by " + std::to_string(amount));
        coinsManager::update(amount);
    });
}

std::string followLink() {
    if (hooks().followLink) return hooks().followLink();
    return comm_follow::getMyNetworkLink().value_or("");
}

std::string followNetworkName() {
    if (hooks().followNetworkName) return hooks().followNetworkName();
    return comm_follow::getMyNetworkName().value_or("");
}

// With no hook `onClosed` is dropped without being run, so on false the caller has to carry on by
// itself.
bool showExtraInfo(eng::Group& view, const std::string& answer, bool returnsToBoard, std::function<void()> onClosed) {
    return hooks().showExtraInfo && hooks().showExtraInfo(view, answer, returnsToBoard, std::move(onClosed));
}

void buildShareHeader(eng::Group& view) {
    if (hooks().buildShareHeader) hooks().buildShareHeader(view);
}

void closeWebView() {
    if (hooks().closeWebView) hooks().closeWebView();
}

bool storeOverlayExists() { return eng::hasEngine() && eng::engine().scenes().hasScene(kStoreOverlay); }

void openStoreOverlay(const std::string& method) {
    if (!storeOverlayExists()) return;
    eng::SceneOptions o;
    o.isModal = true;
    o.params = {{"method", method}};
    eng::engine().scenes().showOverlay(kStoreOverlay, o);
}

}  // namespace puzzleServices
