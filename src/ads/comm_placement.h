#pragma once
#include <string>
#include <vector>
#include "ads/networks.h"

namespace ads {

// One full-screen slot of the game with the chain of networks to try, in order.
class comm_placement {
public:
    struct Entry {
        FullscreenNetwork* network = nullptr;
        std::string id;  // the unit or site id for that network
    };

    comm_placement(std::string name, std::vector<Entry> interstitials)
        : name(std::move(name)), interstitials(std::move(interstitials)) {}

    // The entry at `index`, or null when the chain is used up.
    const Entry* getCurrent() const {
        return index >= 1 && size_t(index) <= interstitials.size() ? &interstitials[size_t(index - 1)] : nullptr;
    }
    void moveToNext() { ++index; }
    void moveToFirst() { index = 1; }
    bool includes(const std::string& id) const {
        for (const auto& e : interstitials)
            if (e.id == id) return true;
        return false;
    }
    std::vector<FullscreenNetwork*> getNetworks() const {
        std::vector<FullscreenNetwork*> n;
        for (const auto& e : interstitials) n.push_back(e.network);
        return n;
    }

    std::string name;
    std::vector<Entry> interstitials;
    int index = 1;
    bool toShow = false;
    std::string status;  // "", "loading" or "loaded"
};

}  // namespace ads
