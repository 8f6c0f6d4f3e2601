/*
 * Adapts the simulated "adcolony" video SDK, holding the watched handler itself so that show can
 * pass it on again.
 */
#pragma once
#include "ads/videoAdapter.h"

namespace comm_adcolonyNetwork {

class Network : public ads::SimVideoAdapter {
public:
    Network() : SimVideoAdapter("adcolony") {}
    std::string name() const override { return "AdColony"; }
    void start(std::function<void()> onWatched) override;
    void show() override;

private:
    std::function<void()> onWatched_;
};

}  // namespace comm_adcolonyNetwork
