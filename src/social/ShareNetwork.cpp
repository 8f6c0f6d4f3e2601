/*
 * Derives a network's icon paths and installed state from its service name, and builds the
 * invitation from configured texts.
 */
#include "social/ShareNetwork.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"

// The installed state is read once, here; an app added later needs a new object. name_ must stay
// declared before _isInstalled, whose initialiser reads it.
ShareNetwork::ShareNetwork(std::string name)
    : name_(std::move(name)), _isInstalled(name_ == "facebook" || appInstalled(name_)) {}

std::string ShareNetwork::getIcon() const { return kIconFolder + name_ + "-icon-1.png"; }

std::string ShareNetwork::getClickedIcon() const {
    return kIconFolder + name_ + (_isInstalled ? "-icon-2.png" : "-icon-1.png");
}

bool ShareNetwork::appInstalled(const std::string& service) {
    return eng::hasEngine() && eng::engine().services().share().isInstalled(service);
}

std::string ShareNetwork::gameShareText() {
    namespace cfg = app_configuration;
    return "انضم الى " + cfg::getString(cfg::shareHashTags) + "\nايفون: " + cfg::getString(cfg::appIphoneLinkKey) +
           "\nأندرويد: " + cfg::getString(cfg::appAndroidLinkKey);
}
