#pragma once
#include <functional>
#include <string>

namespace eng { class Group; }

// What the board asks of the ad layers, the reminders, the offer wall and the maker's
// promotions. Each call goes to the module that serves it once that module installs itself
// here; until then the call does nothing.
namespace boardServices {

struct Hooks {
    // Full-screen ads: preload a placement; show it at once unless an ad was shown within the span.
    std::function<void(const std::string& placement)> loadFullscreen;
    std::function<void(const std::string& placement, int spanSec)> showFullscreenWithSpan;
    // The banner at the bottom of the board.
    std::function<void()> showBanner;
    // Reschedules the coming days' reminders after a solve.
    std::function<void()> notifyNewPuzzleAfterSolve;
    // Android's offer wall: asks for the coins earned in it; `credit` gets the amount.
    std::function<void(std::function<void(int coins)> credit)> refreshOfferwallCoins;
    // The row of the maker's games: shown in `parent` centred at (x, y), `height` high, over a
    // dimming layer when `overlay`; hidden after a delay.
    std::function<void(eng::Group& parent, float x, float y, float height, bool overlay)> showMakerBanner;
    std::function<void(int delayMs)> hideMakerBanner;
};

Hooks& hooks();

inline constexpr const char* kPlacementP1 = "P1";

void loadFullscreen(const std::string& placement);
void showFullscreenWithSpan(const std::string& placement, int spanSec);
void showBanner();
void notifyNewPuzzleAfterSolve();
void refreshOfferwallCoins(std::function<void(int coins)> credit);
void showMakerBanner(eng::Group& parent, float x, float y, float height, bool overlay);
void hideMakerBanner(int delayMs);

}  // namespace boardServices
