/*
 * Offers three fields to the automation dump: the coin figures, the back-navigation record and the
 * safe area insets. Each is handed over as a function that reads the current state when called, so
 * nothing is cached here.
 */
#include "scenes/board/shellDumpFields.h"
#include "engine/automation/automation.h"
#include "navigation/backNavigation.h"
#include "platform/comm_device.h"
#include "store/coinsManager.h"
#include "store/freeRewards.h"

namespace shellDumpFields {

nlohmann::json coins() { return {{"balance", coinsManager::coins()}, {"pendingRewards", freeRewards::pending()}}; }

nlohmann::json backNavigation() {
    // An empty returnTo is given as null, so that a dump reader need not treat an empty string as
    // a name.
    const navigation::BackNavigation& b = navigation::backNavigation();
    return {{"backDisabled", b.backDisabled},
            {"overlayOnBack", bool(b.overlayOnBack)},
            {"onBack", bool(b.onBack)},
            {"returnTo", b.returnTo.empty() ? nlohmann::json(nullptr) : nlohmann::json(b.returnTo)},
            {"returnParams", b.returnParams}};
}

void registerFields() {
    auto& a = eng::Automation::instance();
    a.addDumpField("coins", coins);
    a.addDumpField("backNavigation", backNavigation);
    a.addDumpField("safeArea", [] {
        const auto& f = comm_device::facts();
        return nlohmann::json{{"top", f.safeAreaTop}, {"bottom", f.safeAreaBottom}};
    });
}

namespace {
// Initialising this constant runs the registration; the comma then yields true.
const bool registered = (registerFields(), true);
}

}  // namespace shellDumpFields
