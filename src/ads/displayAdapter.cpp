/*
 * Passes the shared adapter operations on to the simulated interstitial and banner services, and
 * adds the provider's name to what they report.
 */
#include "ads/displayAdapter.h"
#include "platform/comm_device.h"

namespace ads {

void SimDisplayAdapter::pauseBanner() {
    if (comm_device::facts().isAndroid) banner_.pause();
}

void SimDisplayAdapter::resumeBanner() {
    if (comm_device::facts().isAndroid) banner_.resume();
}

void SimDisplayAdapter::startInterstitials(AdHandler handler) {
    // Once the service has started, a later call returns here and its handler is dropped.
    if (interstitials_.started()) return;
    interstitials_.start([handler, provider = provider_](const std::string& type, const std::string& id) {
        if (handler) handler({type, provider, id});
    });
}

void SimDisplayAdapter::requestBanner(const std::string& position, int refreshSec,
                                      std::function<void(const std::string&)> onFail) {
    // Both networks' strips are as high: the screens leave one room for either.
    banner_.show(position.empty() ? "bottom" : position, bannerHeightPixels(), refreshSec, [this, onFail] {
        // The view reports failure without a name, so the adapter's own is supplied here.
        if (onFail) onFail(name());
    });
}

}  // namespace ads
