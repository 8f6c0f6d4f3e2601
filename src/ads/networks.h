#pragma once
#include <functional>
#include <string>

// What every ad network adapter offers, whatever SDK stands behind it.
namespace ads {

// A banner's height in device pixels: 50 dp on phones, 90 dp on tablets (a dp being a pixel at
// 160 dots per inch).
int bannerHeightPixels();

// A full-screen network's report.
struct AdEvent {
    std::string type;       // "loaded", "fail" or "shown"
    std::string provider;   // the SDK's name, "admob" or "maddict"
    std::string placement;  // the unit or site id concerned
};
using AdHandler = std::function<void(const AdEvent&)>;

class FullscreenNetwork {
public:
    virtual ~FullscreenNetwork() = default;
    virtual std::string name() const = 0;
    // Once per run: starts the SDK's full-screen service with the handler.
    virtual void init(AdHandler handler) = 0;
    virtual void loadFullscreen(const std::string& id) = 0;
    virtual void showFullscreen(const std::string& id) = 0;
    // True when the network's ad on screen took the Back key.
    virtual bool onBackPressed() = 0;
    virtual void pauseFullscreen() {}
    virtual void resumeFullscreen() {}
};

class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;
    virtual std::string name() const = 0;
    // Shows a banner at the edge ("bottom" when empty); onFail gets the adapter's name when none comes.
    virtual void showBanner(const std::string& id, std::function<void(const std::string&)> onFail,
                            const std::string& position) = 0;
    virtual void hideBanner() = 0;
    virtual void pauseBanner() = 0;
    virtual void resumeBanner() = 0;
};

// A network whose SDK serves the placements' interstitials and the banner; the configuration's
// lists name it, and it may keep itself out of a run's chains.
class DisplayNetwork : public FullscreenNetwork, public BannerNetwork {
public:
    std::string name() const override = 0;
    // Asked once for each time `interstitialNetworks` names the network, as the chains are made.
    virtual bool inFullscreenChains() { return true; }
    // Asked once for each time `bannerNetworks` names it.
    virtual bool inBannerChain() { return true; }
};

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    virtual std::string name() const = 0;
    virtual void start(std::function<void()> onWatched) = 0;
    virtual bool isAvailable() = 0;
    virtual void show() = 0;
    virtual void pause() {}
    virtual void resume() {}
    virtual void stop() {}
};

}  // namespace ads
