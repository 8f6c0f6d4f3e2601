#pragma once
#include "ads/displayAdapter.h"

// AdMob: interstitials, the banner and the banner height.
namespace comm_admobNetwork {

class Network : public ads::SimDisplayAdapter {
public:
    Network() : SimDisplayAdapter("admob") {}
    std::string name() const override { return "Comm_AdMob"; }
    void init(ads::AdHandler handler) override;
    void loadFullscreen(const std::string& id) override;
    void showFullscreen(const std::string& id) override { interstitials_.show(id); }
    void showBanner(const std::string& id, std::function<void(const std::string&)> onFail,
                    const std::string& position) override;
    // Only a banner requested since the last hide is hidden.
    void hideBanner() override;

private:
    bool bannerRequested_ = false;
};

}  // namespace comm_admobNetwork
