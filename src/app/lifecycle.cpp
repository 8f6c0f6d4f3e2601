/*
 * Turns the engine's resume, suspend and opened-notification events into the app's own reactions,
 * and decides when an entrance ad is loaded. Its functions share one state object, which also
 * feeds the dump. install() has to run before start(), because it replaces that state and stores
 * the engine that the timer and the later clock subscription use. Suspending records a time stamp;
 * resuming compares against it to decide whether a new session begins, and the ad rule reads it
 * again a moment later. Pushes and opened notifications that carry data end in the same message
 * handler.
 */
#include "app/lifecycle.h"
#include <algorithm>
#include <deque>
#include "account/account.h"
#include "app/dailyOpening.h"
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "privacy/consent.h"
#include "remote/notifications_handler.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"
#include "seasons/seasonUpdater.h"

namespace app {

SessionParams& sessionParams() {
    static SessionParams p;
    return p;
}

namespace lifecycle {

namespace {

constexpr const char* kFullscreenAdShown = "fullscreenAdShown";
constexpr const char* kAppSuspended = "appSuspended";
constexpr const char* kPushTitle = "نسمة رمضان!";
constexpr const char* kPushButton = "حسناً";
constexpr size_t kKept = 12;

struct State {
    eng::Engine* engine = nullptr;
    // Zero means that no timer is waiting; resumeTimerPending() and cancelResumeTimer() both rely
    // on that.
    eng::TimerId resumeFullscreenAdTimer = 0;
    int session = 1;
    // Keeps a second start() from adding another sync handler, which would plan the reminders
    // twice for each sync.
    bool notifySubscribed = false;
    std::deque<nlohmann::json> events, pushes;
    std::string entranceAd;  // the rule's last decision
    nlohmann::json launch;   // the last notification the app was opened from
};

State& st() {
    static State s;
    return s;
}

// Bounds what the dump holds: once twelve items are kept, a thirteenth pushes out the oldest.
void keep(std::deque<nlohmann::json>& list, nlohmann::json item) {
    list.push_back(std::move(item));
    while (list.size() > kKept) list.pop_front();
}

void note(const std::string& name) {
    comm_crash_report::log("app event " + name);
    // Before install() there is no engine to ask, so the uptime is noted as 0.
    keep(st().events, {{"name", name}, {"uptimeMs", st().engine ? st().engine->clock().uptimeMs() : 0}});
}

void cancelResumeTimer() {
    State& s = st();
    if (s.resumeFullscreenAdTimer && s.engine) s.engine->timers().cancel(s.resumeFullscreenAdTimer);
    s.resumeFullscreenAdTimer = 0;
}

void notifyNewPuzzle() { services::get().notifications().notifyNewPuzzle(false); }

void onResume() {
    note(eng::kEventResume);
    app_configuration::refresh();
    if (NetworkClock* c = NetworkClock::shared()) c->sync();
    seasonUpdater::check();
    account::onResume();
    auto& sv = services::get();
    sv.fullscreenAds().resume();
    sv.rewardedVideo().resume();
    sv.banners().resume();
    // A resume that follows another without a suspension between them replaces the waiting timer,
    // so the rule runs once, counted from the later resume.
    cancelResumeTimer();
    st().resumeFullscreenAdTimer = st().engine->timers().after(kResumeAdDelayMs, [] {
        // Cleared before the rule runs, so that the spent id is neither reported as pending nor
        // cancelled later.
        st().resumeFullscreenAdTimer = 0;
        entranceAdRule();
    });
    // The stamp is the one onSuspend() wrote. With a session length of 1800 seconds, coming back
    // after 60 keeps the session and its parameters, while coming back after two hours raises the
    // number and resets them.
    if (!comm_eventRecorder::hasOccurredRecently(kAppSuspended,
                                                 app_configuration::getInt(app_configuration::sessionLength))) {
        ++st().session;
        sessionParams().reset();
    }
}

void onSuspend() {
    note(eng::kEventSuspend);
    // Without this, a suspension within 600 ms of a resume would leave the entrance-ad rule to run
    // after the ad layers were paused.
    cancelResumeTimer();
    comm_eventRecorder::record(kAppSuspended);
    auto& sv = services::get();
    sv.banners().pause();
    sv.fullscreenAds().pause();
    sv.rewardedVideo().pause();
}

// push TEXT [JSON]: the text is one word or in double quotes; the rest of the line is the data.
std::string pushStep(eng::Engine& e, const std::vector<std::string>&) {
    // Works on the raw line instead of the split arguments, because both a quoted text and the
    // JSON may contain blanks. For push "a b" {"x":1} the text becomes a b and the remainder, from
    // just after the closing quote, is parsed as the data.
    std::string rest = eng::Automation::instance().line();
    rest = rest.substr(std::min(rest.size(), rest.find("push") + 4));
    size_t b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) return "push takes TEXT [JSON]";
    size_t end = rest[b] == '"' ? rest.find('"', b + 1) : rest.find_first_of(" \t", b);
    if (rest[b] == '"' && end == std::string::npos) return "push takes TEXT [JSON]";
    std::string text = rest[b] == '"' ? rest.substr(b + 1, end - b - 1) : rest.substr(b, end - b);
    std::string json = end == std::string::npos ? "" : rest.substr(end + (rest[b] == '"' ? 1 : 0));
    nlohmann::json data;
    // With nothing but blanks left, the data stays null, which onPush() answers with an alert
    // instead of the message handler.
    if (json.find_first_not_of(" \t\r") != std::string::npos) {
        data = eng::parseOutsideJson(json);
        if (data.is_discarded()) return "push: the data is not JSON";
    }
    e.services().push().send(text, data);
    e.advance(0);
    return "";
}

// With the program rather than at install, so that --help lists the step.
[[maybe_unused]] const bool registered = (eng::Automation::instance().addStep("push", pushStep, "push TEXT [JSON]"),
                                          true);

}  // namespace

void install(eng::Engine& e) {
    State& s = st();
    // A fresh state puts the session back to 1 and empties the kept lists. Each call also adds the
    // three handlers below to the engine it is given.
    s = State();
    s.engine = &e;
    sessionParams().reset();
    e.events().add(eng::kEventResume, [](const nlohmann::json&) { onResume(); });
    e.events().add(eng::kEventSuspend, [](const nlohmann::json&) { onSuspend(); });
    e.events().add(eng::kEventNotificationOpened, [](const nlohmann::json& n) { launchedFromNotification(n); });
    eng::Automation::instance().addDumpField("lifecycle", dump);
}

void start(std::function<void()> installAds) {
    note(kEventStart);
    // The ad networks start only once the player has answered the privacy question, so that
    // their first request already carries the answer.
    privacy::whenAnswered([installAds = std::move(installAds)] {
        if (installAds) installAds();
        auto& sv = services::get();
        sv.fullscreenAds().init(onFullscreenShown);
        sv.rewardedVideo().start(onVideoWatched);
        sv.rewardedVideo().resume();
        sv.banners().resume();
        sv.fullscreenAds().resume();
        if (comm_device::facts().isAndroid) sv.offerwall().configure();
        // Comes last, since it may ask for an ad at once and the full-screen layer has to be
        // initialised by then.
        entranceAdRule();
    });
    dailyOpening::check();
    NetworkClock* clock = NetworkClock::shared();
    // Reminders are planned from a synced clock. If it is synced already they are planned here,
    // once; otherwise the sync event does it.
    if (clock && clock->isSynced()) {
        notifyNewPuzzle();
    } else if (st().engine && !st().notifySubscribed) {
        // Stays for the run: every sync plans again.
        st().notifySubscribed = true;
        st().engine->events().add(NetworkClock::kSyncedEvent, [](const nlohmann::json&) { notifyNewPuzzle(); });
    }
}

void entranceAdRule() {
    namespace cfg = app_configuration;
    if (app_settings::getBool(app_settings::firstOpen)) {
        // The first run shows no entrance ad and holds the others off for their span.
        app_settings::set(app_settings::firstOpen, false);
        // Recorded as if an ad had been shown, so the span test below holds entrance ads back from
        // now on. With a span of 300 seconds, a resume 100 seconds later ends as "held".
        comm_eventRecorder::record(kFullscreenAdShown);
        st().entranceAd = "firstOpen";
        return;
    }
    // Either stamp is enough to hold the ad: one shown too recently, or a suspension so short that
    // the player has barely been away.
    if (comm_eventRecorder::hasOccurredRecently(kFullscreenAdShown, cfg::getInt(cfg::adsFsSpanSec)) ||
        comm_eventRecorder::hasOccurredRecently(kAppSuspended, cfg::getInt(cfg::adsFsResumeSpanSec))) {
        st().entranceAd = "held";
        return;
    }
    st().entranceAd = "loaded";
    services::get().fullscreenAds().load(services::kPlacementEntrance);
}

void onVideoWatched() { coinsManager::update(1, "video"); }

// Counts whatever the placement, so a full-screen ad shown elsewhere also delays the next entrance
// ad.
void onFullscreenShown(const std::string& placement) { comm_eventRecorder::record(kFullscreenAdShown); }

void onPush(const eng::PushMessage& m) {
    eng::logDebug("", "DidReceiveOneSignalNotification");
    keep(st().pushes, {{"text", m.text}, {"data", m.data}, {"appActive", m.appActive}});
    // Data takes precedence: the handler gets it and the text is not shown here. An empty JSON
    // object is not null, so it goes to the handler too.
    if (!m.data.is_null()) {
        eng::logDebug("", "additionalData " + m.data.dump());
        notifications_handler::handleMsg(m.data);
        return;
    }
    if (eng::hasEngine()) eng::engine().services().alerts().show(kPushTitle, m.text, {kPushButton}, nullptr);
}

void launchedFromNotification(const nlohmann::json& launch) {
    if (!launch.is_object()) return;
    // Stored before the type is checked, so the dump also shows a launch that is then ignored.
    st().launch = launch;
    eng::JsonRead r(launch, "launch notification");
    std::string type = r.get("type", "");
    const nlohmann::json& custom = r.member("custom");
    if ((type == "remote" || type == "local") && !custom.is_null()) notifications_handler::handleMsg(custom);
}

int session() { return st().session; }
bool resumeTimerPending() { return st().resumeFullscreenAdTimer != 0; }

nlohmann::json dump() {
    const State& s = st();
    return {{"session", s.session},
            {"resumeTimerPending", resumeTimerPending()},
            {"events", nlohmann::json(s.events)},
            {"entranceAd", s.entranceAd},
            {"pushes", nlohmann::json(s.pushes)},
            {"launchNotification", s.launch}};
}

}  // namespace lifecycle
}  // namespace app
