/*
 * Passes the amount reported by a present offer wall to coinsManager::update from the wall's
 * callback, which applies the balance limits and announces the change.
 */
#include "store/offerwallCoins.h"
#include <string>
#include "engine/core/log.h"
#include "services/services.h"
#include "store/coinsManager.h"

namespace offerwallCoins {

void refresh() {
    auto& wall = services::get().offerwall();
    if (!wall.isPresent()) return;
    eng::logLine("fyber refreshCoins");
    wall.refreshCoins([](int amount) {
        eng::logLine("Fyber update coins by " + std::to_string(amount));
        coinsManager::update(amount);
    });
}

}  // namespace offerwallCoins
