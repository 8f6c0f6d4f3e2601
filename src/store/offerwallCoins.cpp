/*
 * The balance changes only when the wall calls back, by the amount it reports, with "offerwall" as
 * the reason and no id given.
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
    eng::logDebug("", "fyber refreshCoins");
    wall.refreshCoins([](int amount) {
        eng::logDebug("", "Fyber update coins by " + std::to_string(amount));
        coinsManager::update(amount, "offerwall");
    });
}

}  // namespace offerwallCoins
