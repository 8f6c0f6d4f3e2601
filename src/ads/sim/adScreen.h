#pragma once
#include <functional>
#include <string>
#include <nlohmann/json.hpp>

// What the simulated SDKs put on the screen, drawn by the engine above everything: a full-screen
// test ad (an interstitial card, a rewarded video or the offer wall, one at a time) and a
// banner strip. Without an engine (tests) only the state is kept.
namespace adScreen {

enum class Kind { none, card, video, offerwall };

struct Fullscreen {
    Kind kind = Kind::none;
    std::string network;
    std::string placement;    // the card's placement; empty for a video or the wall
    bool closeShown = false;  // the close control is up
    int videoLeftMs = 0;      // what remains of a video
    bool watched = false;     // the video ran to its end
    bool personalised = false;
};

struct Banner {
    bool shown = false;
    std::string network;
    std::string edge;  // "bottom" or "top"
    int heightPixels = 0;
    bool personalised = false;
    float left = 0, top = 0, width = 0, height = 0;  // where it is drawn, in content units
};

// What the test ads say of an ad that was requested non-personalised.
inline constexpr const char* kNonPersonalised = "غير مخصص";

const Fullscreen& fullscreen();
const Banner& banner();

// The interstitial's test card, naming the network and the placement; its close control comes
// up after the ads file's delay; a non-personalised ad says so. `onClosed` runs once, when it goes.
void showCard(const std::string& network, const std::string& placement, bool personalised,
              std::function<void()> onClosed);
// A rewarded video with its countdown: `onWatched` runs once when it has run to its end, a skip
// before that earns nothing; `onClosed` runs when it goes.
void showVideo(const std::string& network, bool personalised, std::function<void()> onWatched,
               std::function<void()> onClosed);
// The offer wall's panel; its offer calls `onEarn` with the coins it grants.
void showOfferwall(std::function<void(int coins)> onEarn);

// The close control: true when a full-screen ad was on screen and went (a video before its end
// earns nothing).
bool close();
// The Back key while a full-screen ad shows: closes it and takes the key.
bool back();
// A video played to its end at once (automation): it pays and goes.
bool finishVideo();
// The wall's test offer taken (automation, or a tap on it).
bool takeOffer();

// The strip at the edge, `heightPixels` high in device pixels.
void showBanner(const std::string& network, const std::string& edge, int heightPixels, bool personalised);
void hideBanner();
// Draws the banner shown or leaves it out of the frame, as a native banner stays out of the game's
// own pictures of the screen.
void setBannerDrawn(bool drawn);

nlohmann::json dump();
// Clears everything without running any callback (tests).
void reset();

}  // namespace adScreen
