/*
 * Hands a link to the engine's URL service, choosing by platform how it is opened.
 */
#include "social/Browser.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "platform/comm_device.h"
#include "social/ShareNetwork.h"

namespace Browser {

bool openURL(const std::string& url) {
    eng::logDebug("", "openURL " + url);
    // Without an engine there is no service to ask, so this comes first.
    if (url.empty() || url == app_configuration::kNone || !eng::hasEngine()) return false;
    auto& urls = eng::engine().services().urls();
    if (!comm_device::facts().isAndroid) {
        urls.open(url);
        return true;
    }
    // The word may stand anywhere in the link. A false result lets the caller offer something
    // else.
    if (url.find("instagram") != std::string::npos) {
        eng::logDebug("", "network instagram");
        if (!ShareNetwork::appInstalled("instagram")) return false;
        urls.openInApp(url);
        return true;
    }
    eng::logDebug("", "network");
    urls.open(url);
    return true;
}

}  // namespace Browser
