#include "privacy/trackingPrompt.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"
#include "privacy/consent.h"

namespace trackingPrompt {

namespace {

constexpr const char* kTitle = "هل تسمح لتطبيق \"نسمة\" بتتبع نشاطك عبر تطبيقات ومواقع الشركات الأخرى؟";
// The app's own reason, which the system shows under its question.
constexpr const char* kReason = "نستخدم ذلك لعرض إعلانات أقرب إلى اهتماماتك. بدونه تبقى الإعلانات غير مخصصة.";

struct State {
    int alert = 0;
    std::function<void()> then;
};
State& st() {
    static State s;
    return s;
}

void answered(int button) {
    State& s = st();
    s.alert = 0;
    // Only "allow" allows; a cancelled question counts as a refusal, as the system does.
    privacy::setTracking(button == 1 ? privacy::Tracking::authorized : privacy::Tracking::denied);
    auto then = std::move(s.then);
    s.then = nullptr;
    if (then) then();
}

// tracking allow|deny: answers the system's question on screen.
std::string trackingStep(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 1 || (a[0] != "allow" && a[0] != "deny")) return "tracking takes allow|deny";
    if (!st().alert) return "no tracking question on screen";
    int id = st().alert;
    auto then = std::move(st().then);
    st().then = nullptr;
    st().alert = 0;
    e.services().alerts().cancel(id);  // its callback finds nothing left to do
    privacy::setTracking(a[0] == "allow" ? privacy::Tracking::authorized : privacy::Tracking::denied);
    if (then) then();
    e.advance(0);
    return "";
}

[[maybe_unused]] const bool registered =
    (eng::Automation::instance().addStep("tracking", trackingStep, "tracking allow|deny"), true);

}  // namespace

void askIfNeeded(std::function<void()> then) {
    if (privacy::tracking() != privacy::Tracking::notDetermined || !eng::hasEngine()) {
        if (then) then();
        return;
    }
    st().then = std::move(then);
    // The refusal first, as the system orders them.
    st().alert = eng::engine().services().alerts().show(kTitle, kReason, {kRefuse, kAllow}, [](int button) {
        if (st().alert) answered(button);
    });
}

bool shown() { return st().alert != 0; }

}  // namespace trackingPrompt
