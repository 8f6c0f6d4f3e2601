/*
 * Each function looks up its hook in one shared table at the moment of the call, so a hook
 * installed or replaced later takes effect from the next call on.
 */
#include "scenes/board/boardServices.h"

namespace boardServices {

Hooks& hooks() {
    // Built on first use, so a hook can be installed during static initialisation, whatever the
    // order.
    static Hooks h;
    return h;
}

void loadFullscreen(const std::string& placement) {
    if (auto& f = hooks().loadFullscreen) f(placement);
}

void showFullscreenWithSpan(const std::string& placement, int spanSec) {
    if (auto& f = hooks().showFullscreenWithSpan) f(placement, spanSec);
}

void showBanner() {
    if (auto& f = hooks().showBanner) f();
}

void notifyNewPuzzleAfterSolve() {
    if (auto& f = hooks().notifyNewPuzzleAfterSolve) f();
}

void refreshOfferwallCoins(std::function<void(int coins)> credit) {
    if (auto& f = hooks().refreshOfferwallCoins) f(std::move(credit));
}

void showMakerBanner(eng::Group& parent, float x, float y, float height, bool overlay) {
    if (auto& f = hooks().showMakerBanner) f(parent, x, y, height, overlay);
}

void hideMakerBanner(int delayMs) {
    if (auto& f = hooks().hideMakerBanner) f(delayMs);
}

}  // namespace boardServices
