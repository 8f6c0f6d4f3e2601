#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "ads/networks.h"
#include "services/services.h"

// One rewarded-video service over the networks of `videoNetworks`, in their order: available
// when any has a video, and the first that has one plays.
namespace comm_videoNetworks {

class Service : public services::RewardedVideo {
public:
    Service();
    // Starts every adapter; `onWatched` runs once for each video the network counts as watched.
    void start(std::function<void()> onWatched) override;
    void resume() override;
    void pause() override;
    void stop();
    bool isAvailable() override;
    void show() override;

    const std::vector<std::unique_ptr<ads::VideoNetwork>>& adapters() const { return adapters_; }
    nlohmann::json dump() const;

private:
    std::vector<std::unique_ptr<ads::VideoNetwork>> adapters_;
    std::function<void()> onWatched_;
    bool started_ = false;
};

}  // namespace comm_videoNetworks
