/*
 * Builds the interstitial chains of both placements in one pass over the configured network names.
 * Each accepted name adds an entry to both chains, so they have the same networks in the same
 * order and differ by id.
 */
#include "ads/config_placements.h"
#include "ads/comm_admobNetwork.h"
#include "ads/comm_maddict.h"
#include "ads/config_networks_ids.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "services/services.h"

namespace ads {

namespace cfg = app_configuration;

std::vector<std::string> pickNames(app_configuration::Key key) {
    std::vector<std::string> names;
    auto picked = cfg::pick(key);
    // A wrongly typed setting is logged with its content and leaves the list empty, so the
    // callers' loops simply do nothing.
    if (!picked.is_array()) {
        eng::logLine("ads: " + std::string(key.remote) + " gives no list of networks: " + picked.dump());
        return names;
    }
    for (const auto& n : picked)
        if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

config_placements config_placements::build(comm_admobNetwork::Network& admob, comm_maddict::Network& maddict) {
    std::vector<comm_placement::Entry> entrance, p1;
    const bool maddictOn = cfg::getBool(cfg::maddict_enabled);
    for (const auto& name : pickNames(cfg::interstitialNetworks)) {
        if (name == "maddict") {
            // Both the configuration switch and the network itself must agree, otherwise neither
            // chain gets an entry.
            if (!maddictOn || !maddict.isEnabled()) continue;
            entrance.push_back({&maddict, config_networks_ids::get("maddict_enterance_siteId")});
            p1.push_back({&maddict, config_networks_ids::get("maddict_p1_siteId")});
        } else if (name == "admob") {
            // An identifier missing from the settings comes back as an empty string, and the entry
            // is still added.
            entrance.push_back({&admob, config_networks_ids::get("admob_entrance_unit")});
            p1.push_back({&admob, config_networks_ids::get("admob_unit_p1")});
        } else {
            eng::logLine("ads: unknown interstitial network " + name);
        }
    }
    config_placements c;
    // Both placements are present even when their chains are empty, in which case getCurrent()
    // gives null from the start.
    c.fsPlacements.emplace(services::kPlacementEntrance, comm_placement(services::kPlacementEntrance, entrance));
    c.fsPlacements.emplace(services::kPlacementP1, comm_placement(services::kPlacementP1, p1));
    return c;
}

}  // namespace ads
