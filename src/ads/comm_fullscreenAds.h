#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "ads/config_placements.h"
#include "services/services.h"

// The interstitials of the two placements: each placement walks its chain of networks until one
// delivers; one show at a time, further requests queued; loads and shows recorded in the event
// recorder so the screens can space ads by time.
namespace comm_fullscreenAds {

inline constexpr const char* kEventShown = "fullscreenAdShown";
inline constexpr const char* kEventLoadedPrefix = "fullscreenAdLoaded";

class Service : public services::FullscreenAds {
public:
    explicit Service(ads::DisplayNetworks& networks);
    static std::string name() { return "CommFullscreenAds"; }
    void init(std::function<void(const std::string& placement)> onShown) override;
    void resume() override;
    void pause() override;
    void load(const std::string& placement) override;
    void show(const std::string& placement, bool immediateOnly) override;
    void showImmediateWithSpan(const std::string& placement, int spanSec) override;
    bool onBackPressed() override;

    const ads::comm_placement* placement(const std::string& name) const;
    bool showUnderWay() const { return showUnderWay_; }
    const std::deque<std::string>& queue() const { return queue_; }
    nlohmann::json dump() const;

private:
    ads::comm_placement* find(const std::string& name);
    bool fresh(const ads::comm_placement& p) const;
    void onEvent(const ads::AdEvent& e);
    void chainUsedUp(ads::comm_placement& p);

    ads::config_placements placements_;
    std::vector<ads::FullscreenNetwork*> adapters_;  // each network once
    bool showUnderWay_ = false;
    std::deque<std::string> queue_;
    long long freshSec_;
    std::function<void(const std::string&)> onShown_;
};

}  // namespace comm_fullscreenAds
