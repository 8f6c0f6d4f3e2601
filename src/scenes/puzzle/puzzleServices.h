#pragma once
#include <functional>
#include <string>

namespace eng { class Group; }

// What the puzzle screen asks of the modules that later parts of the game add: banners,
// rewarded videos, the offer wall, the answers' extra information and the question's sharing.
// Each module installs its calls here; until then the conditions are false and the calls do
// nothing. The store overlay is found by its scene name instead, and the follow link comes from
// comm_follow unless a hook replaces it.
namespace puzzleServices {

inline constexpr const char* kStoreOverlay = "popup_GetHints";

struct Hooks {
    // Banners at the foot of the screen.
    std::function<void()> showBanner, hideBanner;
    // The banner's height in device pixels (Android).
    std::function<int()> bannerHeightPixels;
    // Rewarded video.
    std::function<bool()> videoAvailable;
    std::function<void()> showVideo;
    // Android's offer wall: whether it is there, show it, and ask for the coins earned in it.
    std::function<bool()> offerwallPresent;
    std::function<void()> showOfferwall;
    std::function<void(std::function<void(int coins)> credit)> refreshOfferwallCoins;
    // The maker's page on the first social network whose app is installed, and its Arabic name
    // (comm_follow's when not set).
    std::function<std::string()> followLink;
    std::function<std::string()> followNetworkName;
    // The extra information of an answer: true when a dialog was opened; `onClosed` runs when it closes.
    std::function<bool(eng::Group& view, const std::string& answer, bool returnsToBoard, std::function<void()> onClosed)>
        showExtraInfo;
    // The question's share controls and the web view the extra information may open.
    std::function<void(eng::Group& view)> buildShareHeader;
    std::function<void()> closeWebView;
};

Hooks& hooks();

void showBanner();
void hideBanner();
// The banner's pixel height; without a banner module, a standard 50 dp banner on the device.
int bannerHeightPixels();
bool videoAvailable();
void showVideo();
bool offerwallPresent();
void showOfferwall();
// Asks the offer wall for earned coins ("fyber refreshCoins"); the amount is credited when it answers.
void refreshOfferwallCoins();
// Empty when there is no follow link.
std::string followLink();
std::string followNetworkName();
bool showExtraInfo(eng::Group& view, const std::string& answer, bool returnsToBoard, std::function<void()> onClosed);
void buildShareHeader(eng::Group& view);
void closeWebView();
// Whether the store overlay exists in this build, and opening it with a method ("all", "share").
bool storeOverlayExists();
void openStoreOverlay(const std::string& method);

}  // namespace puzzleServices
