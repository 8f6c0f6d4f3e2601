#pragma once
#include "ads/videoAdapter.h"

namespace comm_vungleNetwork {

class Network : public ads::SimVideoAdapter {
public:
    Network() : SimVideoAdapter("vungle") {}
    std::string name() const override { return "Vungle"; }
    // The generic ad service's listener: every "adEnd" counts as watched.
    void start(std::function<void()> onWatched) override;
    void show() override;
};

}  // namespace comm_vungleNetwork
