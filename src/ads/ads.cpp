#include "ads/ads.h"
#include <memory>
#include <typeinfo>
#include "ads/comm_bannerNetworks.h"
#include "ads/comm_fullscreenAds.h"
#include "ads/comm_offerwall.h"
#include "ads/comm_videoNetworks.h"
#include "ads/displayNetworks.h"
#include "ads/sim/adScreen.h"
#include "ads/sim/simSdk.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "privacy/consent.h"
#include "services/services.h"
#include "store/coinsManager.h"

namespace ads {

namespace {

struct Run {
    DisplayNetworks networks;  // shared by the placements and the banner
    comm_fullscreenAds::Service* fullscreen = nullptr;
    comm_bannerNetworks::Service* banners = nullptr;
    comm_videoNetworks::Service* video = nullptr;
    comm_offerwall::Service* offerwall = nullptr;
};

// Empty before the first install and after uninstall, which is why the dump field tests it.
std::unique_ptr<Run>& run() {
    static std::unique_ptr<Run> r;
    return r;
}

// Installs a T over the default or an earlier install's T, never over a test's fake.
template <class T, class Base, class... Args>
T* installOver(Base& current, Args&... args) {
    // The default service has exactly the type Base, so any third dynamic type is a fake. The null
    // result then keeps the Run from holding a pointer to it.
    if (typeid(current) != typeid(Base) && typeid(current) != typeid(T)) return nullptr;
    return &services::get().emplace<T>(args...);
}

// A step that acts on the screen and then lets the game react at once.
void addScreenStep(const std::string& name, bool (*act)(), const std::string& nothing) {
    eng::Automation::instance().addStep(
        name,
        [name, act, nothing](eng::Engine& e, const std::vector<std::string>& a) -> std::string {
            if (!a.empty()) return name + " takes nothing";
            if (!act()) return nothing;
            e.advance(0);
            return "";
        },
        name);
}

void addDumpField() {
    eng::Automation::instance().addDumpField("ads", []() -> nlohmann::json {
        Run* r = run().get();
        const auto& counts = simSdk::counts();
        // Before the player answers the privacy question nothing is started: only the counts.
        nlohmann::json j = r && r->fullscreen ? r->fullscreen->dump() : nlohmann::json::object();
        j["installed"] = r != nullptr;
        j["personalised"] = privacy::personalisedAds();
        j["sdk"] = {{"started", counts.started},
                    {"requests", counts.requests},
                    {"nonPersonalisedRequests", counts.nonPersonalised}};
        if (!r) return j;
        j["screen"] = adScreen::dump();
        if (r->banners) j["banner"] = r->banners->dump();
        if (r->video) j["video"] = r->video->dump();
        if (r->offerwall)
            j["offerwall"] = {{"present", r->offerwall->isPresent()}, {"credit", r->offerwall->pending()}};
        return j;
    });
}

// With the program rather than at install, so that --help lists them; before an install they
// find nothing on screen.
void addSteps() {
    addScreenStep("adClose", adScreen::close, "no full-screen ad on screen");
    addScreenStep("videoFinish", adScreen::finishVideo, "no video playing");
    addScreenStep(
        "videoSkip", [] { return adScreen::fullscreen().kind == adScreen::Kind::video && adScreen::close(); },
        "no video playing");
    addScreenStep("offerwallEarn", adScreen::takeOffer, "no offer wall on screen");
    eng::Automation::instance().addStep(
        "adFill",
        [](eng::Engine&, const std::vector<std::string>& a) -> std::string {
            if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return "adFill takes NETWORK on|off";
            simSdk::setFill(a[0], a[1] == "on");
            return "";
        },
        "adFill NETWORK on|off");
}

[[maybe_unused]] const bool registered = (addSteps(), addDumpField(), true);

}  // namespace

void onVideoWatched() { coinsManager::update(1, "video"); }

void install(const std::string& adsFile) {
    auto& sv = services::get();
    // Every request asks for what the player allows at that moment: a change in the settings
    // holds from the next request on.
    simSdk::setPersonalisedSource([] { return privacy::personalisedAds(); });
    simSdk::load(adsFile.empty() ? eng::joinPath(eng::dirs().res, simSdk::kDefaultFile) : adsFile);
    run() = std::make_unique<Run>();
    Run& r = *run();
    r.fullscreen = installOver<comm_fullscreenAds::Service>(sv.fullscreenAds(), r.networks);
    r.banners = installOver<comm_bannerNetworks::Service>(sv.banners(), r.networks);
    r.video = installOver<comm_videoNetworks::Service>(sv.rewardedVideo());
    r.offerwall = installOver<comm_offerwall::Service>(sv.offerwall());
    // The start-up sequence starts these again with its own handlers; a second start only
    // replaces the handler.
    if (r.video) r.video->start(onVideoWatched);
    if (r.offerwall) r.offerwall->configure();
}

// The services go first because they hold references to the networks inside the Run; resetting the
// Run earlier would leave those references dangling.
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
