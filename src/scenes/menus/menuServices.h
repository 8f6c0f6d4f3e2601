#pragma once
#include <functional>
#include <optional>
#include <string>

namespace eng { class Group; }

// What the menus ask of the ad layers, the prize draw and the maker's promotions. Each call goes
// to the module that serves it once that module installs itself here; until then it does nothing
// (no ad, no prize draw, no promoted game).
namespace menuServices {

// A game of the maker's to promote on the main menu.
struct PromotedGame {
    std::string icon, name, link;
};

struct Hooks {
    // Full-screen ads: show a placement at once unless one was shown within the span; show now.
    std::function<void(const std::string& placement, int spanSec)> showFullscreenWithSpan;
    std::function<void(const std::string& placement)> showFullscreen;
    std::function<void()> hideBanner;
    // The prize draw: the announcement, the registration dialog (eligible or not) and the
    // information popup.
    std::function<void()> showPrizeDialog;
    std::function<void(bool eligible)> showRegistration;
    std::function<void()> showPrizeInfo;
    // The maker's logo at the foot of the main menu, and the game of the cross-promotion tile.
    std::function<void(eng::Group& parent, float x, float y, int delayMs, std::function<void()> onTap)> showLogoPromotion;
    std::function<void()> hideLogoPromotion;
    std::function<void()> hideLogoPromotionIfNoPromo;
    std::function<std::optional<PromotedGame>()> pickGame;
};

Hooks& hooks();

inline constexpr const char* kPlacementEntrance = "enterance";
inline constexpr const char* kPlacementP1 = "P1";

void showFullscreenWithSpan(const std::string& placement, int spanSec);
void showFullscreen(const std::string& placement);
void hideBanner();
void showPrizeDialog();
void showRegistration(bool eligible);
void showPrizeInfo();
void showLogoPromotion(eng::Group& parent, float x, float y, int delayMs, std::function<void()> onTap);
void hideLogoPromotion();
void hideLogoPromotionIfNoPromo();
std::optional<PromotedGame> pickGame();

}  // namespace menuServices
