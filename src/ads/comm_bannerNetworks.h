#pragma once
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "ads/networks.h"
#include "services/services.h"

namespace ads {
class DisplayNetworks;
}

// The one banner of the board and puzzle screens: the registered networks `bannerNetworks` names
// tried in order until one fills the slot.
namespace comm_bannerNetworks {

class Service : public services::Banners {
public:
    explicit Service(ads::DisplayNetworks& networks);
    void resume() override;
    void pause() override;
    void show() override { show(""); }
    void show(const std::string& position);
    void hide() override;
    int getHeightInPixels() override;
    void setCaptured(bool inPicture) override;

    bool calledShowBanner = false;
    size_t chainSize() const { return chain_.size(); }
    // The network in use, 1 for the first.
    int current() const { return current_; }
    nlohmann::json dump() const;

private:
    struct Entry {
        ads::BannerNetwork* network;
        std::string id;
    };
    void request();
    void onFail(const std::string& adapterName);

    std::vector<Entry> chain_;
    int current_ = 1;
    std::string position_;
    unsigned generation_ = 0;  // a hide makes the last request's failures stale
};

}  // namespace comm_bannerNetworks
