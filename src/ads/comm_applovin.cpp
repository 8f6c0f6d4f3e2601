/*
 * Passes every start on to the simulated SDK, while started_ limits the network's own init line to
 * the first.
 */
#include "ads/comm_applovin.h"
#include "engine/core/log.h"

namespace comm_applovin {

void Network::start(std::function<void()> onWatched) {
    if (!started_) {
        started_ = true;
        eng::logLine("init applovin Network");
    }
    sdk_.start(std::move(onWatched));
    eng::logLine("init " + name());
}

}  // namespace comm_applovin
