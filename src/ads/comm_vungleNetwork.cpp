/*
 * Runs Vungle's video through the simulated SDK, wrapping the watched callback so that each call
 * is logged first.
 */
#include "ads/comm_vungleNetwork.h"
#include "ads/config_networks_ids.h"
#include "engine/core/log.h"

namespace comm_vungleNetwork {

void Network::start(std::function<void()> onWatched) {
    config_networks_ids::get("vungle_appid");
    sdk_.start([onWatched = std::move(onWatched)] {
        eng::logDebug("", "vungle attempt status adEnd");
        // An empty std::function would throw when called.
        if (onWatched) onWatched();
    });
    eng::logLine("init " + name());
}

void Network::show() {
    eng::logDebug("", "Vungle show interstitial, isBackButtonEnabled false");
    sdk_.show();
}

}  // namespace comm_vungleNetwork
