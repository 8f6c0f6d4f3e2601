/*
 * Opens the rating page or the follow link and, on the first use of each, sets a timer that adds
 * the coins through coinsManager.
 */
#include "store/freeRewards.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"
#include "store/coinsManager.h"

namespace freeRewards {

namespace st = app_settings;

// Each reward once per account: its id travels with the ledger to every device.
void creditLater(int64_t ms, const std::string& id) {
    eng::engine().timers().after(ms, [id] { coinsManager::update(kReward, "reward", "reward:" + id); });
}

void rate(int64_t rewardDelayMs) {
    eng::engine().services().urls().open(app_configuration::getString(app_configuration::appRatingPageKey));
    // The count is read before the next line raises it, so only the visit that finds 0 schedules
    // the reward; raised first, it would never be 0 here.
    if (st::getInt(st::rateTimes) == 0) creditLater(rewardDelayMs, "rate");
    st::set(st::rateTimes, st::getInt(st::rateTimes) + 1);
}

void follow(int64_t rewardDelayMs) {
    Browser::openURL(comm_follow::getMyNetworkLink().value_or(""));
    if (st::getInt(st::followUsCount) == 0) creditLater(rewardDelayMs, "follow");
    st::set(st::followUsCount, st::getInt(st::followUsCount) + 1);
}

}  // namespace freeRewards
