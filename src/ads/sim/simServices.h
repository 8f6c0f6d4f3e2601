#pragma once
#include <functional>
#include <map>
#include <string>
#include "ads/sim/simSdk.h"

// The services a simulated SDK offers its adapter: interstitials, a banner, rewarded videos and
// the offer wall, each answering as the ads file says for its network.
namespace simSdk {

// The placement a unit or site id stands for, as the card names it; the id itself when unknown.
void setPlacementNamer(std::function<std::string(const std::string& id)> namer);

class Interstitials {
public:
    using Handler = std::function<void(const std::string& type, const std::string& id)>;
    explicit Interstitials(std::string network) : sdk_(std::move(network)) {}
    void start(Handler h) {
        if (!handler_) noteStarted(sdk_.network());
        handler_ = std::move(h);
    }
    bool started() const { return bool(handler_); }
    // "loaded" or "fail" for the id after the network's delay.
    void load(const std::string& id);
    // The test card for a loaded id ("shown" when it is up, "closed" when it goes); "fail" when none is loaded.
    void show(const std::string& id);
    // Back while this network's card shows closes it.
    bool back();

private:
    void report(const std::string& type, const std::string& id) {
        if (handler_) handler_(type, id);
    }
    Sdk sdk_;
    Handler handler_;
    std::map<std::string, bool> loaded_;  // id: the loaded ad is personalised
};

class BannerView {
public:
    explicit BannerView(std::string network) : sdk_(std::move(network)) {}
    // Requests a banner; refreshes it every refreshSec while shown and not paused; `onFail`
    // is called at every request that brings none.
    void show(const std::string& position, int heightPixels, int refreshSec, std::function<void()> onFail);
    void hide();
    void pause();
    void resume();
    bool requested() const { return active_; }

private:
    void request();
    void planRefresh();
    Sdk sdk_;
    bool active_ = false, paused_ = false, refreshDue_ = false;
    unsigned generation_ = 0;
    std::string position_;
    int heightPixels_ = 0, refreshSec_ = 0;
    std::function<void()> onFail_;
};

class RewardedVideos {
public:
    explicit RewardedVideos(std::string network) : sdk_(std::move(network)) {}
    // Configures the SDK and starts loading the first video.
    void start(std::function<void()> onWatched);
    bool isAvailable() const { return ready_; }
    // Plays the ready video; the watched handler runs when it reaches its end.
    void show();
    void setWatched(std::function<void()> onWatched) { onWatched_ = std::move(onWatched); }

private:
    void load();
    Sdk sdk_;
    bool started_ = false, loading_ = false, ready_ = false, personalised_ = false;
    std::function<void()> onWatched_;
};

class Offerwall {
public:
    Offerwall() : sdk_("fyber") {}
    void configure(const std::string& appId, const std::string& token);
    bool configured() const { return configured_; }
    void show();
    int earned() const { return earned_; }
    // The coins earned since the last call.
    int takeEarned();

private:
    Sdk sdk_;
    bool configured_ = false;
    int earned_ = 0;
};

}  // namespace simSdk
