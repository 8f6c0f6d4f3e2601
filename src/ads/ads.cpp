#include "ads/ads.h"
#include <memory>
#include "ads/comm_admobNetwork.h"
#include "ads/comm_bannerNetworks.h"
#include "ads/comm_fullscreenAds.h"
#include "ads/comm_maddict.h"
#include "ads/comm_offerwall.h"
#include "ads/comm_videoNetworks.h"
#include "ads/sim/adScreen.h"
#include "ads/sim/simSdk.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "services/services.h"
#include "store/coinsManager.h"

namespace ads {

namespace {

struct Run {
    comm_admobNetwork::Network admob;
    comm_maddict::Network maddict;
    comm_fullscreenAds::Service* fullscreen = nullptr;
    comm_bannerNetworks::Service* banners = nullptr;
    comm_videoNetworks::Service* video = nullptr;
    comm_offerwall::Service* offerwall = nullptr;
};

std::unique_ptr<Run>& run() {
    static std::unique_ptr<Run> r;
    return r;
}

// A step that acts on the screen and then lets the game react at once.
void addScreenStep(const std::string& name, bool (*act)(), const std::string& nothing) {
    eng::Automation::instance().addStep(
        name,
        [name, act, nothing](const std::vector<std::string>& a) -> std::string {
            if (!a.empty()) return name + " takes nothing";
            if (!act()) return nothing;
            if (eng::hasEngine()) eng::engine().advance(0);
            return "";
        },
        name);
}

void addAutomation() {
    auto& au = eng::Automation::instance();
    au.addDumpField("ads", []() -> nlohmann::json {
        Run* r = run().get();
        if (!r) return nullptr;
        nlohmann::json j = r->fullscreen->dump();
        j["screen"] = adScreen::dump();
        j["banner"] = r->banners->dump();
        j["video"] = r->video->dump();
        j["offerwall"] = {{"present", r->offerwall->isPresent()}, {"credit", r->offerwall->pending()}};
        return j;
    });
    addScreenStep("adClose", adScreen::close, "no full-screen ad on screen");
    addScreenStep("videoFinish", adScreen::finishVideo, "no video playing");
    addScreenStep("videoSkip", [] { return adScreen::fullscreen().kind == adScreen::Kind::video && adScreen::close(); },
                  "no video playing");
    addScreenStep("offerwallEarn", adScreen::takeOffer, "no offer wall on screen");
    au.addStep(
        "adFill",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return "adFill takes NETWORK on|off";
            simSdk::setFill(a[0], a[1] == "on");
            return "";
        },
        "adFill NETWORK on|off");
}

}  // namespace

void onVideoWatched() { coinsManager::update(1); }

void install(const std::string& adsFile) {
    auto& sv = services::get();
    simSdk::load(adsFile.empty() ? eng::joinPath(eng::dirs().res, simSdk::kDefaultFile) : adsFile);
    run() = std::make_unique<Run>();
    Run& r = *run();
    r.fullscreen = &sv.emplace<comm_fullscreenAds::Service>(r.admob, r.maddict);
    r.banners = &sv.emplace<comm_bannerNetworks::Service>(r.admob, r.maddict);
    r.video = &sv.emplace<comm_videoNetworks::Service>();
    r.offerwall = &sv.emplace<comm_offerwall::Service>();
    // The start-up sequence starts these again with its own handlers; a second start only
    // replaces the handler.
    r.video->start(onVideoWatched);
    r.offerwall->configure();
    static const bool once = (addAutomation(), true);
    (void)once;
}

void uninstall() {
    services::get().install(std::unique_ptr<services::FullscreenAds>());
    services::get().install(std::unique_ptr<services::Banners>());
    services::get().install(std::unique_ptr<services::RewardedVideo>());
    services::get().install(std::unique_ptr<services::Offerwall>());
    adScreen::reset();
    run().reset();
    simSdk::reset();
}

}  // namespace ads
