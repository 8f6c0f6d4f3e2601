#include "remote/MyNotifications.h"
#include <cmath>
#include <memory>
#include "calendar/network_clock.h"
#include "calendar/ramadan.h"
#include "engine/core/log.h"
#include "remote/notifications_handler.h"
#include "services/services.h"
#include "settings/app_settings.h"

namespace MyNotifications {

Plan plan(bool afterSolve, double secondsToStart, int day) {
    Plan p;
    if (afterSolve) {
        p.replaces = true;
        for (int i = 1; i <= 3 && day + i < 33; ++i)
            p.items.push_back({i * kDaySec - kLeadSec, day + i >= 30 ? kTextPrize : kTextDaily});
        return p;
    }
    if (!(secondsToStart > 0)) return p;
    // Whole seconds, as the platform schedules them.
    auto t = int64_t(std::llround(secondsToStart));
    p.replaces = true;
    p.items = {{t, kTextStart},
               {t + kDaySec - kLeadSec, kTextBeforeStart},
               {t + 2 * kDaySec - kLeadSec, kTextBeforeStart}};
    return p;
}

void notifyNewPuzzle(bool afterSolve) {
    NetworkClock* clock = NetworkClock::shared();
    if (!clock || !clock->isSynced()) return;
    auto till = ramadan::tillRamadan();
    if (!till) return;
    if (!app_settings::getBool(app_settings::localNotiOn) || !app_settings::getBool(app_settings::showReg4Prize))
        return;
    int day = afterSolve ? ramadan::ramadanDay().value_or(0) : 0;
    Plan p = plan(afterSolve, till->seconds(), day);
    if (!p.replaces) return;
    notifications_handler::cancelNotification();
    for (auto& it : p.items) notifications_handler::scheduleNotification(it.seconds, it.text);
    eng::logDebug("",
                  "notifications: planned " + std::to_string(p.items.size()) + (afterSolve ? " after a solve" : ""));
}

namespace {
class Service : public services::MyNotifications {
public:
    void notifyNewPuzzle(bool afterSolve) override { ::MyNotifications::notifyNewPuzzle(afterSolve); }
};
}  // namespace

void install() { services::get().install(std::make_unique<Service>()); }

}  // namespace MyNotifications
