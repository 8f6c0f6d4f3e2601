/*
 * Builds the interstitials, the banner, the rewarded videos and the offer wall from Sdk requests
 * and the ad screen. A filled request is kept until it is shown, except for the banner, which goes
 * up as soon as it is filled. The screen's callbacks then lead to a report, a payment or the next
 * load. Answers arrive late, so the banner compares its generation before acting on one.
 */
#include "ads/sim/simServices.h"
#include "ads/sim/adScreen.h"
#include "engine/core/log.h"

namespace simSdk {

namespace {
std::function<std::string(const std::string&)>& namer() {
    static std::function<std::string(const std::string&)> n;
    return n;
}
constexpr int kVideoRetryMs = 30000;
}  // namespace

void setPlacementNamer(std::function<std::string(const std::string&)> n) { namer() = std::move(n); }

void Interstitials::load(const std::string& id) {
    sdk_.request([this, id](bool filled, bool personalised) {
        // Keeps one ad per id, with the personalised choice it was requested under; a second fill
        // for that id replaces the first.
        if (filled) loaded_[id] = personalised;
        report(filled ? "loaded" : "fail", id);
    });
}

void Interstitials::show(const std::string& id) {
    auto it = loaded_.find(id);
    if (it == loaded_.end()) {
        // Sent through the timers, not called directly from show.
        sdk_.after(0, [this, id] { report("fail", id); });
        return;
    }
    const bool personalised = it->second;
    // One load serves one show; the id must be loaded again before the next.
    loaded_.erase(it);
    std::string placement = namer() ? namer()(id) : id;
    // If another card is still up, showCard ends it first, so its "closed" is reported before this
    // "shown".
    adScreen::showCard(sdk_.network(), placement.empty() ? id : placement, personalised,
                       [this, id] { report("closed", id); });
    report("shown", id);
}

bool Interstitials::back() {
    const auto& f = adScreen::fullscreen();
    // Only this network's own card takes the key; a video, the offer wall or another network's
    // card is left to others.
    if (f.kind != adScreen::Kind::card || f.network != sdk_.network()) return false;
    return adScreen::back();
}

void BannerView::show(const std::string& position, int heightPixels, int refreshSec, std::function<void()> onFail) {
    // Raises the generation, so answers and refreshes still waiting from an earlier show are
    // ignored.
    hide();
    active_ = true;
    position_ = position.empty() ? "bottom" : position;
    heightPixels_ = heightPixels;
    refreshSec_ = refreshSec;
    onFail_ = std::move(onFail);
    request();
}

void BannerView::request() {
    unsigned gen = generation_;
    sdk_.request([this, gen](bool filled, bool personalised) {
        if (gen != generation_ || !active_) return;
        if (filled) {
            adScreen::showBanner(sdk_.network(), position_, heightPixels_, personalised);
        } else if (adScreen::banner().network == sdk_.network()) {
            adScreen::hideBanner();
        }
        // Planned before onFail_, which may show this banner again and raise the generation.
        // Planned afterwards, it would take the new generation and run beside the new banner's own
        // refresh.
        planRefresh();
        if (!filled && onFail_) onFail_();
    });
}

void BannerView::planRefresh() {
    if (refreshSec_ <= 0) return;
    unsigned gen = generation_;
    sdk_.after(refreshSec_ * 1000, [this, gen] {
        if (gen != generation_ || !active_) return;
        // While paused only the need is noted; resume then makes a single request, however long
        // the pause was.
        if (paused_) refreshDue_ = true;
        else request();
    });
}

void BannerView::hide() {
    ++generation_;
    // The strip may belong to another network by now, and then it must stay.
    if (active_ && adScreen::banner().network == sdk_.network()) adScreen::hideBanner();
    active_ = false;
    refreshDue_ = false;
}

void BannerView::pause() { paused_ = true; }

void BannerView::resume() {
    paused_ = false;
    if (refreshDue_ && active_) {
        refreshDue_ = false;
        request();
    }
}

void RewardedVideos::start(std::function<void()> onWatched) {
    // A later start only replaces the callback; the service starts and first loads once.
    onWatched_ = std::move(onWatched);
    if (started_) return;
    started_ = true;
    noteStarted(sdk_.network());
    load();
}

void RewardedVideos::load() {
    // Allows one request or one waiting video at a time, so repeated calls are harmless.
    if (loading_ || ready_) return;
    loading_ = true;
    sdk_.request([this](bool filled, bool personalised) {
        loading_ = false;
        ready_ = filled;
        personalised_ = personalised;
        if (!filled) sdk_.after(kVideoRetryMs, [this] { load(); });
    });
}

void RewardedVideos::show() {
    if (!ready_) return;
    ready_ = false;
    adScreen::showVideo(
        sdk_.network(), personalised_,
        [this] {
            if (onWatched_) onWatched_();
        },
        [this] { load(); });
}

void Offerwall::configure(const std::string& appId, const std::string& token) {
    if (!configured_) noteStarted(sdk_.network());
    // Judged anew on each call, so a later one with an empty value turns the wall off again.
    configured_ = !appId.empty() && !token.empty();
    if (!configured_) eng::logLine("fyber: no application id or token; no offer wall");
}

void Offerwall::show() {
    if (!configured_) return;
    adScreen::showOfferwall([this](int coins) { earned_ += coins; });
}

int Offerwall::takeEarned() {
    // Read and zeroed together, so the same coins aren't handed out twice.
    int n = earned_;
    earned_ = 0;
    return n;
}

}  // namespace simSdk
