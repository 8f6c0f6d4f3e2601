/*
 * Forwards the menus' requests to replaceable functions in one shared Hooks record. Each wrapper
 * tests its own hook at the time of the call, so modules can be installed in any order and a hook
 * left empty makes its call do nothing.
 */
#include "scenes/menus/menuServices.h"

namespace menuServices {

Hooks& hooks() {
    // Built on first use, so a module may install its hooks even during static initialisation.
    static Hooks h;
    return h;
}

void showFullscreenWithSpan(const std::string& placement, int spanSec) {
    if (hooks().showFullscreenWithSpan) hooks().showFullscreenWithSpan(placement, spanSec);
}
void showFullscreen(const std::string& placement) {
    if (hooks().showFullscreen) hooks().showFullscreen(placement);
}
void hideBanner() {
    if (hooks().hideBanner) hooks().hideBanner();
}
void showPrizeDialog() {
    if (hooks().showPrizeDialog) hooks().showPrizeDialog();
}
void showRegistration(bool eligible) {
    if (hooks().showRegistration) hooks().showRegistration(eligible);
}
void showPrizeInfo() {
    if (hooks().showPrizeInfo) hooks().showPrizeInfo();
}
void showLogoPromotion(eng::Group& parent, float x, float y, int delayMs, std::function<void()> onTap) {
    if (hooks().showLogoPromotion) hooks().showLogoPromotion(parent, x, y, delayMs, std::move(onTap));
}
void hideLogoPromotion() {
    if (hooks().hideLogoPromotion) hooks().hideLogoPromotion();
}
void hideLogoPromotionIfNoPromo() {
    if (hooks().hideLogoPromotionIfNoPromo) hooks().hideLogoPromotionIfNoPromo();
}
std::optional<PromotedGame> pickGame() {
    // An empty hook gives the same answer as having no game to promote.
    return hooks().pickGame ? hooks().pickGame() : std::nullopt;
}

}  // namespace menuServices
