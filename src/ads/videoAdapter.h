#pragma once
#include "ads/networks.h"
#include "ads/sim/simServices.h"

namespace ads {

// What the video adapters share: a network's rewarded-video SDK, asked for availability and
// played as it is.
class SimVideoAdapter : public VideoNetwork {
public:
    bool isAvailable() override { return sdk_.isAvailable(); }
    void show() override { sdk_.show(); }

protected:
    explicit SimVideoAdapter(const char* sdkName) : sdk_(sdkName) {}
    simSdk::RewardedVideos sdk_;
};

}  // namespace ads
