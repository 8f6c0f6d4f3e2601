/*
 * Loads and shows interstitials for named placements, each with its own chain of networks. The
 * methods only start work; the networks answer through onEvent, which moves a placement's status
 * on, tries the next network or shows what was waited for. One flag covers all placements and is
 * held from the start of a show until an ad is shown or a chain is used up, not until the ad is
 * closed. Names asked for meanwhile wait in the queue.
 */
#include "ads/comm_fullscreenAds.h"
#include <algorithm>
#include "ads/sim/adScreen.h"
#include "ads/sim/simServices.h"
#include "config/app_configuration.h"
#include "events/comm_eventRecorder.h"
#include "engine/core/log.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "settings/app_settings.h"

namespace comm_fullscreenAds {

namespace cfg = app_configuration;

Service::Service(ads::DisplayNetworks& networks)
    : placements_(ads::config_placements::build(networks)), freshSec_(cfg::getInt(cfg::adsFreshSec)) {
    // A network may stand in several chains, so it is gathered once by name; otherwise it would be
    // started and paused once per entry.
    for (auto& [n, p] : placements_.fsPlacements)
        for (auto* net : p.getNetworks())
            if (std::none_of(adapters_.begin(), adapters_.end(), [&](auto* a) { return a->name() == net->name(); }))
                adapters_.push_back(net);
    for (auto* a : adapters_) a->init([this](const ads::AdEvent& e) { onEvent(e); });
    // Networks know only their own ids, so this leads an id back to the first placement that
    // includes it, or to an empty name.
    simSdk::setPlacementNamer([this](const std::string& id) {
        for (auto& [n, p] : placements_.fsPlacements)
            if (p.includes(id)) return n;
        return std::string();
    });
}

void Service::init(std::function<void(const std::string&)> onShown) { onShown_ = std::move(onShown); }

void Service::pause() {
    for (auto* a : adapters_) a->pauseFullscreen();
}

void Service::resume() {
    for (auto* a : adapters_) a->resumeFullscreen();
}

ads::comm_placement* Service::find(const std::string& name) {
    auto it = placements_.fsPlacements.find(name);
    if (it != placements_.fsPlacements.end()) return &it->second;
    eng::logLine(Service::name() + " no such placement " + name);
    return nullptr;
}

const ads::comm_placement* Service::placement(const std::string& name) const {
    auto it = placements_.fsPlacements.find(name);
    return it == placements_.fsPlacements.end() ? nullptr : &it->second;
}

bool Service::fresh(const ads::comm_placement& p) const {
    // A setting of -1 means a loaded ad never grows old.
    if (freshSec_ == -1) return true;
    return comm_eventRecorder::hasOccurredRecently(kEventLoadedPrefix + p.name, freshSec_);
}

void Service::load(const std::string& name) {
    auto* p = find(name);
    if (!p) return;
    if (p->status == "loading") return;
    // A loaded ad past its time falls through and is requested again from the first network.
    if (p->status == "loaded" && fresh(*p)) return;
    p->moveToFirst();
    const auto* e = p->getCurrent();
    if (!e) {
        eng::logLine(Service::name() + " no network for " + name);
        p->status.clear();
        // A show waiting for this placement would otherwise hold every later one.
        if (p->toShow && showUnderWay_) chainUsedUp(*p);
        return;
    }
    // Set before the request, because a network that answers at once would otherwise have its
    // "loaded" overwritten.
    p->status = "loading";
    e->network->loadFullscreen(e->id);
}

void Service::show(const std::string& name, bool immediateOnly) {
    auto* p = find(name);
    if (!p) return;
    comm_crash_report::log("show " + name);
    if (showUnderWay_) {
        // A caller that wants the ad only immediately is dropped here rather than queued.
        if (!immediateOnly) queue_.push_back(name);
        return;
    }
    if (p->status == "loaded") {
        showUnderWay_ = true;
        const auto* e = p->getCurrent();
        if (e) e->network->showFullscreen(e->id);
        return;
    }
    if (immediateOnly) return;
    showUnderWay_ = true;
    // Both marks are set before load, which reads them when the chain is empty. If a load is
    // already running, load returns at once and the ad is shown when that one arrives.
    p->toShow = true;
    load(name);
}

void Service::showImmediateWithSpan(const std::string& name, int spanSec) {
    // The span counts from the last ad shown in whichever placement, since they all record the
    // same event.
    if (comm_eventRecorder::hasOccurredRecently(kEventShown, spanSec)) return;
    show(name, true);
}

bool Service::onBackPressed() {
    for (auto* a : adapters_)
        if (a->onBackPressed()) return true;
    // A video or the offer wall of the desktop's SDKs lies over the game the same way.
    return adScreen::back();
}

void Service::chainUsedUp(ads::comm_placement& p) {
    p.status.clear();
    showUnderWay_ = false;
    if (queue_.empty()) return;
    // Copied, because pop_front destroys the string that front() refers to.
    std::string next = queue_.front();
    queue_.pop_front();
    // If that placement has no network either, load comes back here and takes the following name,
    // until the queue is empty.
    show(next, false);
}

void Service::onEvent(const ads::AdEvent& e) {
    eng::logDebug("", Service::name() + " fullscreenAdCB called " + e.type + " " + e.provider + " " + e.placement);
    ads::comm_placement* p = nullptr;
    // The event's placement field is matched against the networks' ids, not against the placement
    // names.
    for (auto& [n, pl] : placements_.fsPlacements)
        if (pl.includes(e.placement)) {
            p = &pl;
            break;
        }
    if (!p) {
        eng::logLine(Service::name() + " an event of no placement: " + e.placement);
        return;
    }
    const std::string label = e.provider + " " + p->name;
    if (e.type == "shown") {
        showUnderWay_ = false;
        // Queued names only stand in for a show that fails. With B waiting behind A, B is dropped
        // once A is shown, but is tried if A's chain is used up.
        queue_.clear();
        p->status.clear();
        comm_eventRecorder::record(kEventShown);
        comm_analytics::report("Ads", "shown", label);
        if (e.provider == "maddict") app_settings::set(app_settings::madFailCount, 0);
        if (onShown_) onShown_(p->name);
    } else if (e.type == "fail") {
        comm_analytics::report("Ads", "failed", label);
        if (e.provider == "maddict")
            app_settings::set(app_settings::madFailCount, app_settings::getInt(app_settings::madFailCount) + 1);
        // In a chain of two, a failure at index 1 asks the second network; a failure at 2 makes
        // the index 3, where getCurrent gives null.
        p->moveToNext();
        if (const auto* next = p->getCurrent()) next->network->loadFullscreen(next->id);
        else chainUsedUp(*p);
    } else if (e.type == "loaded") {
        p->status = "loaded";
        if (p->toShow) {
            p->toShow = false;
            if (const auto* cur = p->getCurrent()) cur->network->showFullscreen(cur->id);
        } else {
            // Only an ad kept for later needs its loading time, which fresh() reads; one shown at
            // once does not.
            comm_eventRecorder::record(kEventLoadedPrefix + p->name);
        }
    } else if (e.type == "closed") {
        comm_analytics::report("Ads", "closed", label);
    }
}

nlohmann::json Service::dump() const {
    nlohmann::json places = nlohmann::json::object();
    for (const auto& [n, p] : placements_.fsPlacements) {
        const auto* cur = p.getCurrent();
        places[n] = {{"status", p.status.empty() ? nlohmann::json() : nlohmann::json(p.status)},
                     {"index", p.index},
                     {"network", cur ? nlohmann::json(cur->network->name()) : nlohmann::json()},
                     {"toShow", p.toShow},
                     {"chain", p.interstitials.size()}};
    }
    return {{"placements", places}, {"queue", queue_}, {"showUnderWay", showUnderWay_}};
}

}  // namespace comm_fullscreenAds
