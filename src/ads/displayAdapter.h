#pragma once
#include "ads/networks.h"
#include "ads/sim/simServices.h"

namespace ads {

// What the interstitial-and-banner adapters share: the network's SDK services, its events passed
// on with the provider's name, Back for its card, and the banner paused with the app on Android.
class SimDisplayAdapter : public DisplayNetwork {
public:
    bool onBackPressed() override { return interstitials_.back(); }
    void pauseBanner() override;
    void resumeBanner() override;

protected:
    explicit SimDisplayAdapter(const char* provider)
        : provider_(provider), interstitials_(provider), banner_(provider) {}
    // Starts the full-screen service once per run.
    void startInterstitials(AdHandler handler);
    // The banner at the position ("bottom" when empty), refreshed every refreshSec.
    void requestBanner(const std::string& position, int refreshSec, std::function<void(const std::string&)> onFail);

    std::string provider_;
    simSdk::Interstitials interstitials_;
    simSdk::BannerView banner_;
};

}  // namespace ads
