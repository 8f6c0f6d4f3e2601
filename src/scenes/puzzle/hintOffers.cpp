/*
 * Takes the coins for hints and, when the balance is too low, proposes another way to get help.
 * offerHint() is the entry: it either applies the hint or passes the result of choose() to put(),
 * whose popup reports back to answer(). The suggestion counters in the app settings link the two
 * ends: answer() raises them and choose() reads them, so rating, sharing and following each drop
 * out after two answered popups.
 */
#include "scenes/puzzle/hintOffers.h"
#include "calendar/comm_datetime_utils.h"
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"
#include "platform/Sounds.h"
#include "platform/comm_analytics.h"
#include "platform/comm_device.h"
#include "scenes/menus/popup.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"
#include "store/coinsManager.h"
#include "store/freeRewards.h"
#include "store/offerwallCoins.h"
#include "store/storeOverlay.h"

namespace hintOffers {
namespace {

namespace st = app_settings;

constexpr const char* kFreeTitle = "مساعدة مجانية";
constexpr const char* kYes = "نعم";
constexpr const char* kNo = "لا";

// A clock that does not exist yet counts as not synced. choose() then passes over rating, sharing
// and following and goes on to the video.
bool clockSynced() {
    NetworkClock* c = NetworkClock::shared();
    return c && c->isSynced();
}

long long count(st::Key k) { return st::getInt(k); }
void bump(st::Key k) { st::set(k, count(k) + 1); }

// Runs once the popup is answered; an id other than kPositive counts as a refusal. Rating, sharing
// and following raise their counter on either answer, so refusing twice also ends the suggestion.
// Video and offer wall keep no counter and can come back each time.
void answer(Offer offer, const std::string& id) {
    const bool yes = id == popup::kPositive;
    switch (offer) {
        case Offer::rate:
            bump(st::rateSuggested);
            if (yes) freeRewards::rate(kRateRewardDelayMs);
            return;
        case Offer::share:
            bump(st::shareSuggested);
            if (yes) storeOverlay::open("share");  // the reward is paid there
            return;
        case Offer::follow:
            bump(st::followSuggested);
            if (yes) freeRewards::follow(kFollowRewardDelayMs);
            return;
        case Offer::video:
            if (yes) services::get().rewardedVideo().show();  // the watched video pays; the hint waits for a new tap
            return;
        case Offer::offerwall:
            if (yes) services::get().offerwall().showOfferwall();
            return;
        case Offer::none: return;
    }
}

}  // namespace

const char* offerName(Offer o) {
    switch (o) {
        case Offer::none: return "none";
        case Offer::rate: return "rate";
        case Offer::share: return "share";
        case Offer::follow: return "follow";
        case Offer::video: return "video";
        case Offer::offerwall: return "offerwall";
    }
    // Reached only by a value outside the enum, as each case above returns.
    return "none";
}

// Compares the hint's display name, so a hint must be built with the hintNames constants to get
// its own sound. Other names fall back to the removal sound.
const char* chargeSound(const std::string& hintName) {
    if (hintName == hintNames::reveal) return Sounds::hintExpose;
    if (hintName == hintNames::shutter) return Sounds::camFocus;
    return Sounds::hintRemove;
}

// Runs from inside Hint::apply() through the completion callback, not from offerHint(), so a hint
// that changed nothing takes no coins.
void charge(Hint& hint) {
    coinsManager::update(-hint.cost, "hint");
    Sounds::play(chargeSound(hint.name));
}

// The order of the tests is the priority: the one-time favours come before the repeatable video
// and offer wall.
Offer choose() {
    const bool synced = clockSynced();
    // With kMaxSuggestions at 2, counts of 0 and 1 pass and 2 stops the offer. A recorded rating
    // stops it at once.
    if (!comm_datetime_utils::withReviewGuy(2) && synced && count(st::rateSuggested) < kMaxSuggestions &&
        count(st::rateTimes) == 0)
        return Offer::rate;
    // A yes to this offer opens the store overlay, so it is made only when there is one.
    if (synced && count(st::shareSuggested) < kMaxSuggestions && count(st::shareTimes) == 0 && storeOverlay::exists())
        return Offer::share;
    // A missing link and an empty one both rule this offer out.
    if (synced && count(st::followSuggested) < kMaxSuggestions && count(st::followUsCount) == 0 &&
        !comm_follow::getMyNetworkLink().value_or("").empty())
        return Offer::follow;
    if (services::get().rewardedVideo().isAvailable()) return Offer::video;
    if (comm_device::facts().isAndroid && services::get().offerwall().isPresent()) return Offer::offerwall;
    return Offer::none;
}

std::string titleOf(Offer offer, const std::string& hintName) {
    switch (offer) {
        case Offer::rate:
        case Offer::share:
        case Offer::follow: return kFreeTitle;
        case Offer::video:
        case Offer::offerwall: return hintName;
        case Offer::none: return "";
    }
    return "";
}

std::string textOf(Offer offer, const std::string& hintName) {
    switch (offer) {
        case Offer::rate: return "هل تريد الحصول على 3 مساعدات مقابل تقييم اللعبة ب 5 نجوم أو إضافة تعليق";
        case Offer::share: return "هل تريد الحصول على 3 مساعدات مقابل نشر اللعبة";
        case Offer::follow: {
            std::string network = comm_follow::getMyNetworkName().value_or("");
            // choose() checks the network's link but not its name, so the name can still be
            // missing here; a space then takes its place.
            return "هل تريد متابعة صفحتنا على " + (network.empty() ? std::string(" ") : network) +
                   " والحصول على ٣ مساعدات ؟";
        }
        case Offer::video: return "هل تريد " + hintName + " مقابل مشاهدة فيديو قصير؟";
        case Offer::offerwall: return "هل تريد الحصول على عدة مساعدات مقابل تحميل تطبيق وتشغيله؟";
        case Offer::none: return "";
    }
    return "";
}

void put(Offer offer, const std::string& hintName) {
    // With no offer open, the tap on an unaffordable hint ends without a popup.
    if (offer == Offer::none) return;
    popup::Params p;
    p.title = titleOf(offer, hintName);
    p.text = textOf(offer, hintName);
    p.positiveText = kYes;
    p.negativeText = kNo;
    // The offer is captured by value because the answer can come after put() has returned. The
    // hint is not kept, so a yes never applies it.
    p.onComplete = [offer](const std::string& id, const eng::TouchEvent&) { answer(offer, id); };
    popup::show(std::move(p));
}

// Inside this function the parameter `answer` hides the function answer(); it is only passed on to
// the report.
void offerHint(Hint& hint, int levelNum, const std::string& answer) {
    if (comm_device::facts().isAndroid) offerwallCoins::refresh();
    // A price equal to the balance is enough: 10 coins buy a hint that costs 10.
    if (hint.cost <= coinsManager::coins()) {
        hint.apply();
        comm_analytics::reportOnce("hintAvailClicked");
        // Has to follow apply(), since the charge is made in there and may have used up the last
        // coins.
        if (coinsManager::coins() == 0) comm_analytics::reportOnce("hintNotAvail");
        comm_analytics::report("Hints", "level" + std::to_string(levelNum), answer);
        return;
    }
    comm_analytics::reportOnce("hintNotAvailClicked");
    put(choose(), hint.name);
}

}  // namespace hintOffers
