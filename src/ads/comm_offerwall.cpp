/*
 * Offers the simulated wall as a service that is present just on Android and once configured, and
 * pays earned coins out on refresh.
 */
#include "ads/comm_offerwall.h"
#include "ads/config_networks_ids.h"
#include "platform/comm_device.h"

namespace comm_offerwall {

void Service::configure() {
    sdk_.configure(config_networks_ids::get("fyber_app_id"), config_networks_ids::get("fyber_token"));
}

bool Service::isPresent() { return comm_device::facts().isAndroid && sdk_.configured(); }

void Service::showOfferwall() {
    if (!isPresent()) return;
    sdk_.show();
}

void Service::refreshCoins(std::function<void(int)> credit) {
    // Checked before takeEarned, so coins are not taken without a handler to credit them.
    if (!credit) return;
    if (int n = sdk_.takeEarned(); n > 0) credit(n);
}

}  // namespace comm_offerwall
