#include "ads/comm_admobVideo.h"
#include "ads/config_networks_ids.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"

namespace comm_admobVideo {

void Network::start(std::function<void()> onWatched) {
    config_networks_ids::get("admobVideo_unitId");  // the unit the SDK is configured with
    sdk_.start(std::move(onWatched));
    eng::logLine("init " + name());
}

void Network::show() {
    // The SDK waits this long on a black screen before it plays.
    eng::logDebug("", name() + " show, black screen " +
                          std::to_string(app_configuration::getInt(app_configuration::blackScreenWAtime)) + " ms");
    sdk_.show();
}

}  // namespace comm_admobVideo
