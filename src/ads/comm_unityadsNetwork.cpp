/*
 * Starts and shows Unity Ads rewarded video through the simulated SDK, passing the watched
 * callback on unchanged and logging both calls.
 */
#include "ads/comm_unityadsNetwork.h"
#include "ads/config_networks_ids.h"
#include "engine/core/log.h"

namespace comm_unityadsNetwork {

void Network::start(std::function<void()> onWatched) {
    eng::logLine("start " + name());
    config_networks_ids::get("unity_appid");
    sdk_.start(std::move(onWatched));
}

void Network::show() {
    eng::logDebug("", "UnityAds show rewardedVideoZone");
    sdk_.show();
}

}  // namespace comm_unityadsNetwork
