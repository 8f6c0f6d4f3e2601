/*
 * Adapts the simulated "applovin" video SDK, leaving show to the base class and remembering
 * whether it has started.
 */
#pragma once
#include "ads/videoAdapter.h"

namespace comm_applovin {

class Network : public ads::SimVideoAdapter {
public:
    Network() : SimVideoAdapter("applovin") {}
    std::string name() const override { return "Applovin"; }
    void start(std::function<void()> onWatched) override;

private:
    bool started_ = false;
};

}  // namespace comm_applovin
