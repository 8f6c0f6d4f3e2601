#pragma once
#include <memory>
#include <string>
#include <vector>
#include "ads/networks.h"

namespace ads {

// The interstitial-and-banner networks of a run: one adapter of each registered network, shared
// by the placements and the banner, found by the name the configuration's lists give it.
class DisplayNetworks {
public:
    struct Network {
        std::string name;  // in `interstitialNetworks` and `bannerNetworks`
        // The keys of its identifiers in the build settings (config_networks_ids): the unit or
        // site of the entrance placement, of P1 and of the banner.
        std::string entranceId, p1Id, bannerId;
        std::unique_ptr<DisplayNetwork> adapter;
    };

    DisplayNetworks();
    // The network the lists call `name`; null when none is registered by that name.
    Network* find(const std::string& name);

private:
    std::vector<Network> networks_;
};

}  // namespace ads
