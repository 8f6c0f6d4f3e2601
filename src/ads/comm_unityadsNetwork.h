/*
 * Declares a video adapter that hands "unityAds" to its base, while logs and reports carry
 * "UnityAds" from name().
 */
#pragma once
#include "ads/videoAdapter.h"

namespace comm_unityadsNetwork {

class Network : public ads::SimVideoAdapter {
public:
    Network() : SimVideoAdapter("unityAds") {}
    std::string name() const override { return "UnityAds"; }
    void start(std::function<void()> onWatched) override;
    void show() override;
};

}  // namespace comm_unityadsNetwork
