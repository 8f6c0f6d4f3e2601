/*
 * Decides whether maddict joins the chains and passes its requests to the simulated SDK members.
 * The failure count it reads is raised and reset by comm_fullscreenAds as events arrive.
 */
#include "ads/comm_maddict.h"
#include <random>
#include "ads/config_networks_ids.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "settings/app_settings.h"

namespace comm_maddict {

namespace cfg = app_configuration;

bool Network::isEnabled() const {
    if (app_settings::getInt(app_settings::madFailCount) < cfg::getInt(cfg::madFailLimit)) return true;
    // Both ends are included, so there are eleven outcomes: a madLowFreq of 2 lets in 3 of 11
    // draws, and 0 still lets in one.
    int draw = std::uniform_int_distribution<int>(0, 10)(eng::random());
    return draw <= cfg::getInt(cfg::madLowFreq);
}

// The setting is tested first, so no random number is drawn while maddict is off. Past the limit,
// two calls can give different answers.
bool Network::inFullscreenChains() { return cfg::getBool(cfg::maddict_enabled) && isEnabled(); }

bool Network::inBannerChain() { return cfg::getBool(cfg::maddict_enabled); }

void Network::init(ads::AdHandler handler) {
    if (!interstitials_.started())
        eng::logLine(name() + " init publisher " + config_networks_ids::get("maddict_enterance_publisherId"));
    startInterstitials(std::move(handler));
}

void Network::loadFullscreen(const std::string& id) {
    eng::logDebug("", name() + " loadFullscreen " + id);
    interstitials_.load(id);
}

void Network::showFullscreen(const std::string& id) {
    eng::logDebug("", name() + " showFullscreen " + id);
    interstitials_.show(id);
}

void Network::showBanner(const std::string& id, std::function<void(const std::string&)> onFail,
                         const std::string& position) {
    eng::logDebug("", name() + " showBanner " + config_networks_ids::get("maddict_enterance_publisherId") + " " + id);
    requestBanner(position, config_networks_ids::getInt("maddict_banner_refreshTime", 30), std::move(onFail));
}

}  // namespace comm_maddict
