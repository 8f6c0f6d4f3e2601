/*
 * Fills one banner slot by walking a chain of networks that the constructor builds. show asks the
 * first entry, a failure hides that entry and asks the next, and hide ends the round so that show
 * can begin again. The position and the index, counted from 1, are kept as members because a
 * failure may arrive after show has returned.
 */
#include "ads/comm_bannerNetworks.h"
#include "ads/config_networks_ids.h"
#include "ads/config_placements.h"
#include "ads/displayNetworks.h"
#include "ads/sim/adScreen.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "platform/comm_analytics.h"

namespace comm_bannerNetworks {

namespace cfg = app_configuration;

Service::Service(ads::DisplayNetworks& networks) {
    for (const auto& name : ads::pickNames(cfg::bannerNetworks)) {
        auto* n = networks.find(name);
        // An unknown name is logged, while a known network that declines the banner is left out
        // silently.
        if (!n) eng::logLine("comm_bannerNetworks unknown banner network " + name);
        else if (n->adapter->inBannerChain())
            chain_.push_back({n->adapter.get(), config_networks_ids::get(n->bannerId)});
    }
}

void Service::resume() {
    for (auto& e : chain_) e.network->resumeBanner();
}

void Service::pause() {
    for (auto& e : chain_) e.network->pauseBanner();
}

void Service::show(const std::string& position) {
    // Until the next hide a further show changes nothing, even with another position.
    if (calledShowBanner) return;
    calledShowBanner = true;
    position_ = position;
    current_ = 1;
    if (chain_.empty()) {
        eng::logLine("comm_bannerNetworks no banner network");
        return;
    }
    eng::logDebug("", "comm_bannerNetworks requesting banner from " + chain_[0].network->name());
    request();
}

void Service::request() {
    auto& e = chain_[size_t(current_ - 1)];
    // The callback keeps its own copy of the generation. A request made at 3 and hidden makes the
    // member 4, so its late failure is dropped instead of moving a newer round's index.
    unsigned gen = generation_;
    e.network->showBanner(
        e.id,
        [this, gen](const std::string& name) {
            if (gen == generation_) onFail(name);
        },
        position_);
}

void Service::onFail(const std::string& adapterName) {
    comm_analytics::report("Ads", "failed", "banner " + adapterName);
    if (size_t(current_) >= chain_.size()) return;  // the slot stays empty until the next hide and show
    eng::logDebug("", "comm_bannerNetworks " + adapterName + " failed");
    // The failed network stops asking before the next one takes the slot.
    chain_[size_t(current_ - 1)].network->hideBanner();
    // Moved on before request(), which picks the entry by this index; a network that fails at once
    // then finds the index already right.
    ++current_;
    eng::logDebug("", "comm_bannerNetworks moving to " + chain_[size_t(current_ - 1)].network->name());
    request();
}

void Service::hide() {
    // Raised before the network is told, so a failure it reports while hiding is already stale.
    ++generation_;
    if (!chain_.empty() && size_t(current_) <= chain_.size()) chain_[size_t(current_ - 1)].network->hideBanner();
    calledShowBanner = false;
}

int Service::getHeightInPixels() { return ads::bannerHeightPixels(); }

void Service::setCaptured(bool inPicture) { adScreen::setBannerDrawn(inPicture); }

nlohmann::json Service::dump() const {
    const auto& b = adScreen::banner();
    return {{"called", calledShowBanner},
            {"shown", b.shown},
            {"network", b.shown ? nlohmann::json(b.network) : nlohmann::json()},
            {"edge", b.shown ? nlohmann::json(b.edge) : nlohmann::json()},
            {"personalised", b.shown ? nlohmann::json(b.personalised) : nlohmann::json()},
            {"heightPixels", ads::bannerHeightPixels()},
            {"rect", b.shown ? nlohmann::json{b.left, b.top, b.width, b.height} : nlohmann::json()},
            {"index", current_}};
}

}  // namespace comm_bannerNetworks
