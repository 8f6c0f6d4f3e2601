#include "app/dailyOpening.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "scenes/menus/dailyGift.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"

namespace dailyOpening {

namespace {

constexpr int kMaxGift = 3;

void apply(const calendar::DateTime& localNow) {
    // Stored values from a hand-edited file stay within sense.
    auto stored = [](app_settings::Key k) { return int(std::clamp(app_settings::getInt(k), 0LL, 1000000LL)); };
    Outcome o = judge(localNow.dayOfYear(), stored(app_settings::lastOpenedDay), stored(app_settings::aggregateOpens));
    if (!o.store) return;
    app_settings::set(app_settings::lastOpenedDay, localNow.dayOfYear());
    app_settings::set(app_settings::aggregateOpens, o.streak);
    if (o.gift > 0) {
        // The day is the gift's id: two devices of one account never both receive it.
        char day[16];
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", localNow.year(), localNow.month(), localNow.day());
        coinsManager::update(o.gift, "gift", std::string("gift:") + day);
        dailyGift::showGift(o.gift);
    }
}

}  // namespace

Outcome judge(int today, int last, int streak) {
    if (last == today) return {};
    // No day on record yet: the day is stored without a gift.
    if (last == 0) return {true, 0, 0};
    // A year is taken as 365 days, so the 1st of January follows the 31st of December.
    if ((today + 365 - last) % 365 == 1) return {true, std::min(kMaxGift, streak + 1), streak + 1};
    return {true, 1, 1};
}

void check() {
    // The setting is a limit on coins: at 0, a player holding 0 or more gets no gift.
    if (coinsManager::coins() >= app_configuration::getInt(app_configuration::dailyGiftEnabled)) return;
    NetworkClock* clock = NetworkClock::shared();
    if (clock && clock->isSynced()) {
        if (auto now = clock->localTime()) apply(*now);
        return;
    }
    if (!eng::hasEngine()) return;
    auto& events = eng::engine().events();
    // Shared because the listener needs its own id, known only after add() returns.
    auto id = std::make_shared<eng::ListenerId>(0);
    *id = events.add(NetworkClock::kSyncedEvent, [id, &events](const nlohmann::json& payload) {
        events.remove(*id);
        if (!payload.is_object() || !payload.contains("time")) return;
        if (auto t = calendar::DateTime::fromJson(payload["time"])) apply(*t);
    });
}

}  // namespace dailyOpening
