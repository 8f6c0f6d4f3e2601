#pragma once
#include <map>
#include <string>
#include "ads/comm_placement.h"
#include "config/app_configuration.h"

namespace ads {

class DisplayNetworks;

// The two placements, "enterance" and "P1", with their chains from `interstitialNetworks`: the
// registered networks it names that take part this run, in the list's order; other names are
// skipped.
struct config_placements {
    std::map<std::string, comm_placement> fsPlacements;
    static config_placements build(DisplayNetworks& networks);
};

// The network names of a list parameter, read with `pick`; anything but a list gives none.
std::vector<std::string> pickNames(app_configuration::Key key);

}  // namespace ads
