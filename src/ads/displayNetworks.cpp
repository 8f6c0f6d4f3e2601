#include "ads/displayNetworks.h"
#include "ads/comm_admobNetwork.h"
#include "ads/comm_maddict.h"

namespace ads {

namespace {

struct Registration {
    const char* name;
    std::unique_ptr<DisplayNetwork> (*make)();
    const char *entranceId, *p1Id, *bannerId;
};

template <class Adapter>
std::unique_ptr<DisplayNetwork> make() {
    return std::make_unique<Adapter>();
}

// One line per network: its name in the lists, its adapter, and the keys of its identifiers for
// the entrance placement, P1 and the banner.
const Registration kNetworks[] = {
    {"admob", make<comm_admobNetwork::Network>, "admob_entrance_unit", "admob_unit_p1", "admob_ingame_banner"},
    {"maddict", make<comm_maddict::Network>, "maddict_enterance_siteId", "maddict_p1_siteId", "maddict_banner_siteId"},
};

}  // namespace

DisplayNetworks::DisplayNetworks() {
    for (const auto& r : kNetworks) networks_.push_back({r.name, r.entranceId, r.p1Id, r.bannerId, r.make()});
}

DisplayNetworks::Network* DisplayNetworks::find(const std::string& name) {
    for (auto& n : networks_)
        if (n.name == name) return &n;
    return nullptr;
}

}  // namespace ads
