/*
 * Holds the running purchase service and turns its events into prices, credited coins and the end
 * of the waiting image. load() creates the service and has to come before purchase(), which does
 * nothing until isAvailable() is true. purchase() keeps the caller's callback and shows the image;
 * the answer returns through onStoreEvent, which credits or gives up, finishes the transaction and
 * removes the image. All of this shares the single Run object behind run().
 */
#include "store/iap.h"
#include "config/build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "store/coinsManager.h"
#include "store/simulatedBilling.h"

namespace iap {
namespace {

struct Run {
    std::unique_ptr<purchases::Service> service;
    std::unique_ptr<purchases::Service> next;  // a test's service for the next load
    bool loaded = false;
    std::map<std::string, std::string> prices;
    std::function<void(const std::string&)> pending;
    std::shared_ptr<eng::Image> wait;
};
Run& run() {
    static Run r;
    return r;
}

void showWait() {
    auto& r = run();
    if (r.wait || !eng::hasEngine()) return;
    auto& e = eng::engine();
    r.wait = e.stage().top().add<eng::Image>(kWaitImage);
    r.wait->name = "iap.wait";
    r.wait->setPosition(e.contentWidth() / 2, e.contentHeight() / 2);
}

void removeWait() {
    auto& r = run();
    if (!r.wait) return;
    r.wait->removeSelf();
    r.wait.reset();
}

void onProducts(const purchases::StoreEvent& ev) {
    for (const auto& p : ev.products) {
        // Only products in kPacks get a price, so localizedPrices() never offers one that
        // onPurchased could not credit.
        if (!pack(p.productIdentifier)) {
            eng::logLine("iap: the store lists a product the game does not sell: " + p.productIdentifier);
            continue;
        }
        run().prices[p.productIdentifier] = p.localizedPrice;
    }
    for (const auto& id : ev.invalidProductIds) eng::logLine("iap: the store does not know the product " + id);
}

// A purchased transaction: stored with its coins, then finished; a second delivery only finishes.
void onPurchased(const purchases::Transaction& t) {
    auto& r = run();
    const Pack* p = pack(t.productIdentifier);
    if (!p) {
        // Paid, but for nothing the game knows: left with the store, so a later version can credit it.
        eng::logLine("iap: transaction " + t.identifier + " is for an unknown product " + t.productIdentifier +
                     "; left unfinished");
        return;
    }
    // Coins are stored before the transaction is finished. Killed between the two, the app gets it
    // again and creditPurchase answers alreadyCredited; finished first, a payment could be lost.
    // For IAP_HINTS3 the pack gives 50 coins.
    auto credit = coinsManager::creditPurchase({t.timeMs, t.productIdentifier, t.identifier, p->coins});
    if (credit == coinsManager::Credit::notStored) return;  // delivered again at the next start
    if (credit == coinsManager::Credit::alreadyCredited)
        eng::logLine("iap: transaction " + t.identifier + " was credited before");
    else eng::logLine(std::string("purchased or restored:") + t.productIdentifier);
    r.service->finishTransaction(t.identifier);
    if (r.pending) {
        // Moved out and cleared before the call, so that a callback which starts another purchase
        // can set its own pending one without it being wiped here.
        auto done = std::move(r.pending);
        r.pending = nullptr;
        done(t.productIdentifier);
    }
}

void onStoreEvent(const purchases::StoreEvent& ev) {
    if (ev.isProductList) onProducts(ev);
    if (!ev.transaction) return;
    const auto& t = *ev.transaction;
    eng::logDebug("", "===> transaction.state " + t.state);
    // Only progress, no answer: the waiting image and the callback stay for the event that
    // follows.
    if (t.state == purchases::kPurchasing) return;
    if (t.state == purchases::kPurchased) {
        onPurchased(t);
    } else if (t.state == purchases::kFailed || t.state == purchases::kCancelled) {
        run().service->finishTransaction(t.identifier);
        run().pending = nullptr;  // nothing to wait for any more
    }
    // A pending one is purchased later, with or without the player here.
    removeWait();
}

std::unique_ptr<purchases::Service> platformService() {
    auto settings = SimulatedBilling::fromJson(build_settings::value("/billing/simulator"));
    return std::make_unique<SimulatedBilling>(settings,
                                              eng::joinPath(app_context::docsDir(), SimulatedBilling::kFileName));
}

}  // namespace

const Pack* pack(const std::string& productId) {
    for (const auto& p : kPacks)
        if (productId == p.id) return &p;
    return nullptr;
}

void load() {
    auto& r = run();
    if (r.loaded) return;
    r.loaded = true;
    // A service from useService() serves one load: the move leaves next null, so after a reset()
    // the following load takes the platform's.
    r.service = r.next ? std::move(r.next) : platformService();
    r.service->init(comm_device::facts().isAndroid ? "google" : "apple", onStoreEvent);
    if (r.service->isActive() && r.service->canLoadProducts())
        r.service->loadProducts({IAP_HINTS2, IAP_HINTS3, IAP_HINTS4});
}

bool isAvailable() {
    auto& r = run();
    return r.service && r.service->isActive() && r.service->canMakePurchases();
}

void purchase(const std::string& productId, std::function<void(const std::string&)> onDone) {
    if (!isAvailable()) return;
    showWait();
    // Set before the service is asked, so the callback is in place whenever the answer comes. It
    // replaces one still waiting.
    run().pending = std::move(onDone);
    run().service->purchase(productId);
}

const std::map<std::string, std::string>& localizedPrices() { return run().prices; }

bool waiting() { return bool(run().wait); }

// Null before load() as well, since casting a null pointer gives null.
SimulatedBilling* simulator() { return dynamic_cast<SimulatedBilling*>(run().service.get()); }

nlohmann::json dump() {
    nlohmann::json d = {{"available", isAvailable()}, {"waiting", waiting()}, {"prices", localizedPrices()}};
    if (auto* s = simulator()) {
        auto sd = s->dump();
        d["sheet"] = sd["sheet"];
        d["unfinished"] = sd["unfinished"];
        d["fileUnreadable"] = sd["fileUnreadable"];
    }
    return d;
}

void useService(std::unique_ptr<purchases::Service> service) { run().next = std::move(service); }

// Leaves next as it is, so a service handed over before the reset is still used by the following
// load(). Destroying the simulator cancels its timers while the engine exists, so its late answers
// do not reach the cleared state.
void reset() {
    removeWait();
    auto& r = run();
    r.service.reset();
    r.loaded = false;
    r.prices.clear();
    r.pending = nullptr;
}

}  // namespace iap
