/*
 * Adapts the simulated "admobVideo" SDK without state of its own, passing the watched handler
 * straight through at start.
 */
#pragma once
#include "ads/videoAdapter.h"

namespace comm_admobVideo {

class Network : public ads::SimVideoAdapter {
public:
    Network() : SimVideoAdapter("admobVideo") {}
    std::string name() const override { return "AdmobVideo"; }
    void start(std::function<void()> onWatched) override;
    void show() override;
};

}  // namespace comm_admobVideo
