/*
 * Stores the player's choices and answers, from the store, what ads and analytics may do. Reads go
 * through the asked mark, so a switch counts only after an answer. An answer first runs the
 * callbacks that waited for it, once, and then the change listeners, which also run after a
 * tracking answer. The same state holds the sources of private values, against which
 * holdsPrivateValue compares a text.
 */
#include "privacy/consent.h"
#include "engine/automation/automation.h"
#include "engine/core/log.h"
#include "platform/comm_device.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"

namespace privacy {

namespace {

constexpr const char* kAsked = "asked";
constexpr const char* kAds = "personalisedAds";
constexpr const char* kAnalytics = "analytics";
constexpr const char* kTracking = "tracking";
// Shorter values are too common to tell a player apart, and would blank ordinary words.
constexpr size_t kShortestPrivate = 4;

struct State {
    std::vector<std::function<void()>> waiting, listeners;
    std::vector<std::function<std::vector<std::string>()>> privateSources;
    std::function<nlohmann::json()> deletion;
};
State& st() {
    static State s;
    return s;
}

comm_datasaver::ModuleStore& file() {
    static comm_datasaver::ModuleStore s(kFileName, false);
    return s;
}

bool flag(const char* key) { return file()->getAs<bool>(key, false); }

// Runs a copy of the list, because a listener may call onChange, and growing the vector during the
// loop would invalidate its iterators. A listener added that way first runs at the next change.
void changed() {
    auto listeners = st().listeners;
    for (auto& fn : listeners) fn();
}

// The prize draw's identifying fields and the subscriber code, as stored on the device.
std::vector<std::string> prizeValues() {
    std::vector<std::string> v;
    nlohmann::json info = app_settings::get(app_settings::userInfo);
    if (info.is_object())
        for (const char* k : {"name", "email", "insta", "ID"})
            if (info.contains(k) && info[k].is_string()) v.push_back(info[k].get<std::string>());
    if (std::string id = app_settings::getString(app_settings::userId); !id.empty()) v.push_back(id);
    return v;
}

// The comma expression registers the dump field while statics are initialised; the constant exists
// only to trigger that.
[[maybe_unused]] const bool dumped = (eng::Automation::instance().addDumpField("privacy", [] { return dump(); }), true);

}  // namespace

std::string trackingName(Tracking t) {
    switch (t) {
        case Tracking::notDetermined: return "notDetermined";
        case Tracking::authorized: return "authorized";
        case Tracking::denied: return "denied";
        default: return "unavailable";
    }
}

bool asked() { return flag(kAsked); }
bool personalisedAdsChosen() { return asked() && flag(kAds); }
bool analyticsChosen() { return asked() && flag(kAnalytics); }
// Only a refusal blocks: a question still open on iOS, or no question at all elsewhere, leaves the
// player's switch in force. Analytics does not depend on the tracking answer.
bool personalisedAds() { return personalisedAdsChosen() && tracking() != Tracking::denied; }
bool analytics() { return analyticsChosen(); }

void answer(bool ads, bool stats) {
    auto& s = *file();
    s.set(kAds, ads, true);
    s.set(kAnalytics, stats, true);
    // Written after both switches, since on a first answer this mark is what makes them count.
    s.set(kAsked, true);
    eng::logDebug("", std::string("privacy: personalised ads ") + (ads ? "on" : "off") + ", analytics " +
                          (stats ? "on" : "off"));
    // The list is emptied before anything runs, so a callback that calls answer() again cannot run
    // the waiting ones twice. One that calls whenAnswered() runs its function at once, as the mark
    // is already set.
    auto waiting = std::move(st().waiting);
    st().waiting.clear();
    for (auto& fn : waiting) fn();
    changed();
}

void whenAnswered(std::function<void()> fn) {
    if (!fn) return;
    if (asked()) fn();
    else st().waiting.push_back(std::move(fn));
}

void onChange(std::function<void()> fn) {
    if (fn) st().listeners.push_back(std::move(fn));
}

Tracking tracking() {
    if (!comm_device::facts().isiOS) return Tracking::unavailable;
    std::string t = file()->getAs<std::string>(kTracking, "");
    if (t == "authorized") return Tracking::authorized;
    if (t == "denied") return Tracking::denied;
    // A missing or unknown stored text counts as not yet answered.
    return Tracking::notDetermined;
}

// Also true off iOS, where the answer is `unavailable` and there is nothing left to ask.
bool trackingAsked() { return tracking() != Tracking::notDetermined; }

void setTracking(Tracking t) {
    if (t != Tracking::authorized && t != Tracking::denied) return;
    file()->set(kTracking, trackingName(t));
    changed();
}

bool answerBeforeRun(const std::string& how) {
    if (how != "ask" && how != "accept" && how != "decline") return false;
    if (how == "ask" || asked()) return true;
    const bool yes = how == "accept";
    // Tracking is settled before answer(), so the callbacks that answer() runs already see it; the
    // listeners run for both changes.
    if (comm_device::facts().isiOS && !trackingAsked()) setTracking(yes ? Tracking::authorized : Tracking::denied);
    answer(yes, yes);
    return true;
}

void addPrivateValues(std::function<std::vector<std::string>()> source) {
    if (source) st().privateSources.push_back(std::move(source));
}

// Looks for each value anywhere in the text, case included: "abcd" is found in "xabcdy", while
// "abc" is too short to be checked. The length is in bytes, so two Arabic letters in UTF-8 already
// make four. Values are collected anew on every call, so an edited one counts at once.
bool holdsPrivateValue(const std::string& text) {
    auto check = [&text](const std::vector<std::string>& values) {
        for (auto& v : values)
            if (v.size() >= kShortestPrivate && text.find(v) != std::string::npos) return true;
        return false;
    };
    if (check(prizeValues())) return true;
    for (auto& source : st().privateSources)
        if (check(source())) return true;
    return false;
}

void setDeletionState(std::function<nlohmann::json()> state) { st().deletion = std::move(state); }

nlohmann::json dump() {
    return {{"asked", asked()},
            {"personalisedAds", personalisedAds()},
            {"chosen", {{"personalisedAds", personalisedAdsChosen()}, {"analytics", analyticsChosen()}}},
            {"analytics", analytics()},
            {"tracking", trackingName(tracking())},
            {"deletion", st().deletion ? st().deletion() : nlohmann::json(nullptr)}};
}

void reset() {
    // The sources of private values go too, so they must be added again before their values are
    // recognised.
    st() = State{};
    file().reload();
}

}  // namespace privacy
