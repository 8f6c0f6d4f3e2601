/*
 * Turns the configured network names into one chain per full-screen placement. The order of the
 * names is the order in which networks are tried, and pickNames serves the banner chain too.
 */
#include "ads/config_placements.h"
#include "ads/config_networks_ids.h"
#include "ads/displayNetworks.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "services/services.h"

namespace ads {

namespace cfg = app_configuration;

std::vector<std::string> pickNames(app_configuration::Key key) {
    std::vector<std::string> names;
    auto picked = cfg::pick(key);
    if (!picked.is_array()) {
        eng::logLine("ads: " + std::string(key.remote) + " gives no list of networks: " + picked.dump());
        return names;
    }
    for (const auto& n : picked)
        if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

config_placements config_placements::build(DisplayNetworks& networks) {
    std::vector<comm_placement::Entry> entrance, p1;
    for (const auto& name : pickNames(cfg::interstitialNetworks)) {
        auto* n = networks.find(name);
        if (!n) {
            eng::logLine("ads: unknown interstitial network " + name);
            continue;
        }
        // Asked once per network, so an answer that rests on a random draw, as maddict's can,
        // holds for both placements.
        if (!n->adapter->inFullscreenChains()) continue;
        entrance.push_back({n->adapter.get(), config_networks_ids::get(n->entranceId)});
        p1.push_back({n->adapter.get(), config_networks_ids::get(n->p1Id)});
    }
    config_placements c;
    // Both placements exist even with empty chains, so a lookup by name succeeds and getCurrent
    // gives null.
    c.fsPlacements.emplace(services::kPlacementEntrance, comm_placement(services::kPlacementEntrance, entrance));
    c.fsPlacements.emplace(services::kPlacementP1, comm_placement(services::kPlacementP1, p1));
    return c;
}

}  // namespace ads
