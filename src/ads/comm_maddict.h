#pragma once
#include "ads/displayAdapter.h"

// The maddict network: interstitials and the banner.
namespace comm_maddict {

class Network : public ads::SimDisplayAdapter {
public:
    Network() : SimDisplayAdapter("maddict") {}
    std::string name() const override { return "MaddictNetwork"; }
    // Full-screen maddict counts while its failures stay under the limit, else in a
    // low-frequency retry (a draw of 0 to 10 at most `madLowFreq`).
    bool isEnabled() const;
    // Only while `maddict_enabled2` lets it in; its interstitials also only while isEnabled().
    bool inFullscreenChains() override;
    bool inBannerChain() override;
    void init(ads::AdHandler handler) override;
    void loadFullscreen(const std::string& id) override;
    void showFullscreen(const std::string& id) override;
    void showBanner(const std::string& id, std::function<void(const std::string&)> onFail,
                    const std::string& position) override;
    void hideBanner() override { banner_.hide(); }
};

}  // namespace comm_maddict
