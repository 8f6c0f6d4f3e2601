/*
 * Hands interstitial and banner requests to the simulated SDK members of the base adapter, with
 * identifiers and the refresh time read from config_networks_ids. A flag set by showBanner lets
 * hideBanner act once per request.
 */
#include "ads/comm_admobNetwork.h"
#include "ads/config_networks_ids.h"
#include "engine/core/log.h"

namespace comm_admobNetwork {

void Network::init(ads::AdHandler handler) {
    // Only the log line depends on started(); the handler is passed on at every init.
    if (!interstitials_.started()) eng::logLine(name() + " init " + config_networks_ids::get("admob_app_id"));
    startInterstitials(std::move(handler));
}

void Network::loadFullscreen(const std::string& id) {
    // Test mode stays off; the build's test device keeps the desktop's requests apart.
    eng::logDebug("", name() + " loadFullscreen " + id + " testDevice " + config_networks_ids::get("admobTestDevice"));
    interstitials_.load(id);
}

void Network::showBanner(const std::string& id, std::function<void(const std::string&)> onFail,
                         const std::string& position) {
    eng::logDebug("", name() + " showBanner " + id);
    bannerRequested_ = true;
    requestBanner(position, config_networks_ids::getInt("admob_banner_refreshTime", 60), std::move(onFail));
}

void Network::hideBanner() {
    // A second hide in a row ends here and leaves banner_ untouched.
    if (!bannerRequested_) return;
    bannerRequested_ = false;
    banner_.hide();
}

}  // namespace comm_admobNetwork
