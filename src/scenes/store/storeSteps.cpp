/*
 * Gives automation scripts a view of the store and a hand on its purchases. Both steps check their
 * argument count and the billing state, act through iap, then advance the engine by zero time. An
 * empty string means success; other text is the reason for a refusal.
 */
#include "scenes/store/storeSteps.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "scenes/store/popup_GetHints.h"
#include "store/iap.h"
#include "store/simulatedBilling.h"
#include "store/storeOverlay.h"

// The store's part of the automation: the `store` dump field, the purchase sheet's answers and a
// purchase started as a pack's row starts it.
namespace {

nlohmann::json storeDump() {
    nlohmann::json d = iap::dump();
    auto* o = eng::hasEngine() ? eng::engine().scenes().overlayScene() : nullptr;
    // The overlay on show may be another scene, so its name and type are both checked; without a
    // store open, or without an engine, the field is JSON null.
    auto* s = o && o->sceneName() == storeOverlay::kName ? dynamic_cast<popup_GetHints::StoreOverlay*>(o) : nullptr;
    d["overlay"] = s ? s->dump() : nlohmann::json();
    return d;
}

}  // namespace

void storeSteps::addSteps() {
    auto& a = eng::Automation::instance();
    a.addDumpField("store", storeDump);
    a.addStep(
        "purchaseSheet",
        [](eng::Engine& e, const std::vector<std::string>& args) -> std::string {
            if (args.size() != 1) return "purchaseSheet takes approve, pending, fail or cancel";
            auto* sim = iap::simulator();
            if (!sim || !sim->sheetProduct()) return "no purchase sheet is shown";
            if (!sim->answerSheet(args[0])) return "purchaseSheet takes approve, pending, fail or cancel";
            e.advance(0);
            return "";
        },
        "purchaseSheet approve|pending|fail|cancel");
    a.addStep(
        "purchase",
        [](eng::Engine& e, const std::vector<std::string>& args) -> std::string {
            if (args.size() != 1) return "purchase takes PRODUCT_ID";
            if (!iap::isAvailable()) return "purchases are not available";
            iap::purchase(args[0]);
            e.advance(0);
            return "";
        },
        "purchase PRODUCT_ID");
}

namespace {
// Registers the steps during static initialisation; the comma operator supplies the value.
[[maybe_unused]] const bool registered = (storeSteps::addSteps(), true);
}  // namespace
