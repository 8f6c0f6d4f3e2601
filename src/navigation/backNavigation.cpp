/*
 * Offers a Back press to the ads, the overlay's handler and the scene's handler in turn, stopping
 * at the first that takes it. If none does, it goes to returnTo or quits the app.
 */
#include "navigation/backNavigation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "services/services.h"

namespace navigation {

BackNavigation& backNavigation() {
    static BackNavigation b;
    return b;
}

void resetBackNavigation() { backNavigation() = BackNavigation{}; }

bool onKey(const std::string& keyName, const std::string& phase) {
    if ((keyName != "back" && keyName != "escape") || phase != "down") return false;
    BackNavigation& b = backNavigation();
    if (services::get().fullscreenAds().onBackPressed()) return true;
    if (b.backDisabled) return true;
    if (b.overlayOnBack) {
        auto h = b.overlayOnBack;  // a handler may replace itself
        // A refusal passes the key on to the scene, and the overlay's handler stays registered.
        if (h()) return true;
    }
    if (b.onBack) {
        auto h = b.onBack;
        if (h()) return true;
        b.onBack = nullptr;
    }
    if (!eng::hasEngine()) return true;
    if (b.returnTo.empty()) {
        eng::logLine("back: closing the app");
        eng::engine().quit(0);
        return true;
    }
    eng::SceneOptions o;
    o.effect = "slideRight";
    o.time = 150;
    o.params = b.returnParams.is_null() ? nlohmann::json::object() : b.returnParams;
    // Cleared before the scene change, so parameters set while the new scene is being shown are
    // not wiped.
    b.returnParams = nullptr;
    // A copy: the scene shown sets returnTo anew while the change is still under way.
    const std::string to = b.returnTo;
    eng::engine().scenes().gotoScene(to, o);
    return true;
}

}  // namespace navigation
