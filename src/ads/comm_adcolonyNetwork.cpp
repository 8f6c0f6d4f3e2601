/*
 * Starts the simulated SDK with the watched handler and hands over the kept copy before each show,
 * so a show uses the handler of the latest start.
 */
#include "ads/comm_adcolonyNetwork.h"
#include "ads/config_networks_ids.h"
#include "engine/core/log.h"

namespace comm_adcolonyNetwork {

void Network::start(std::function<void()> onWatched) {
    onWatched_ = std::move(onWatched);
    eng::logLine("AdColony configure " + config_networks_ids::get("adcolony_appid") + " " +
                 config_networks_ids::get("adcolony_zoneid"));
    // Copied, not moved, because show needs onWatched_ later.
    sdk_.start(onWatched_);
    eng::logLine("init " + name());
}

// The kept handler goes with every show.
void Network::show() {
    sdk_.setWatched(onWatched_);
    sdk_.show();
}

}  // namespace comm_adcolonyNetwork
