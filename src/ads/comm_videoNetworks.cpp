/*
 * Puts several video adapters behind one rewarded-video service. The constructor builds the
 * adapters from the configured names, start() hooks each one to a shared reward callback, and
 * isAvailable() and show() walk the same list from the front. List order is therefore priority,
 * and a later network plays when those before it have no video.
 */
#include "ads/comm_videoNetworks.h"
#include "ads/comm_adcolonyNetwork.h"
#include "ads/comm_admobVideo.h"
#include "ads/comm_applovin.h"
#include "ads/comm_unityadsNetwork.h"
#include "ads/comm_vungleNetwork.h"
#include "ads/config_placements.h"
#include "ads/sim/adScreen.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"

namespace comm_videoNetworks {

namespace {
// Names are compared exactly, case included. An unmatched name gives null, which the constructor
// logs and leaves out.
std::unique_ptr<ads::VideoNetwork> adapterFor(const std::string& name) {
    if (name == "admobVideo") return std::make_unique<comm_admobVideo::Network>();
    if (name == "adcolony") return std::make_unique<comm_adcolonyNetwork::Network>();
    if (name == "applovin") return std::make_unique<comm_applovin::Network>();
    if (name == "vungle") return std::make_unique<comm_vungleNetwork::Network>();
    if (name == "unityAds") return std::make_unique<comm_unityadsNetwork::Network>();
    return nullptr;
}
}  // namespace

Service::Service() {
    for (const auto& name : ads::pickNames(app_configuration::videoNetworks)) {
        if (auto a = adapterFor(name)) adapters_.push_back(std::move(a));
        else eng::logLine("comm_videoNetworks unknown video network " + name);
    }
}

void Service::start(std::function<void()> onWatched) {
    // A second start only changes who is paid: the adapters start once.
    onWatched_ = std::move(onWatched);
    if (started_) return;
    started_ = true;
    for (auto& a : adapters_) {
        // The raw pointer stays good as long as the service does, since adapters_ is filled in the
        // constructor and not changed afterwards.
        ads::VideoNetwork* net = a.get();
        net->start([this, net] {
            comm_crash_report::log("showed a video " + net->name());
            comm_analytics::report("Ads", "rewarded", net->name());
            // Read when the video ends, not captured at start, so a callback set by a later
            // start() is the one paid.
            if (onWatched_) onWatched_();
        });
    }
}

void Service::resume() {
    for (auto& a : adapters_) a->resume();
}

void Service::pause() {
    for (auto& a : adapters_) a->pause();
}

void Service::stop() {
    for (auto& a : adapters_) a->stop();
}

// Asking stops at the first network with a video, so those behind it are neither asked nor logged.
bool Service::isAvailable() {
    for (auto& a : adapters_) {
        bool yes = a->isAvailable();
        comm_crash_report::log("is " + a->name() + " available? " + (yes ? "yes" : "no"));
        if (yes) return true;
    }
    return false;
}

// Availability is asked afresh here, and the call does nothing when no network has a video.
void Service::show() {
    for (auto& a : adapters_) {
        if (!a->isAvailable()) continue;
        comm_crash_report::log("videoNetorks showing " + a->name());
        comm_analytics::report("Ads", "shown", "video " + a->name());
        a->show();
        return;
    }
}

nlohmann::json Service::dump() const {
    bool available = false;
    nlohmann::json names = nlohmann::json::array();
    for (const auto& a : adapters_) {
        names.push_back(a->name());
        // Once one network has a video the || skips asking the others, but their names are still
        // listed.
        available = available || a->isAvailable();
    }
    return {{"networks", names},
            {"available", available},
            {"playing", adScreen::fullscreen().kind == adScreen::Kind::video}};
}

}  // namespace comm_videoNetworks
