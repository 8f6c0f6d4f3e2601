#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "store/purchaseService.h"

class SimulatedBilling;

// The coin packs on sale and the platform's store behind them. A paid transaction is credited by
// its own product, with its ledger line in the same write, and only then finished with the store;
// one that comes again (the app died before finishing it) is finished without a second credit.
namespace iap {

inline constexpr const char* IAP_HINTS2 = "nasma_ramadan2_hints_2";
inline constexpr const char* IAP_HINTS3 = "nasma_ramadan2_hints_3";
inline constexpr const char* IAP_HINTS4 = "nasma_ramadan2_hints_4";
inline constexpr const char* kWaitImage = "res/ui/wait.png";

struct Pack {
    const char* id;
    const char* fallbackPrice;
    int coins;
};
inline constexpr Pack kPacks[] = {{IAP_HINTS2, "1.99", 12}, {IAP_HINTS3, "6.99", 50}, {IAP_HINTS4, "9.99", 100}};
// The pack of a product id; null for one the game does not sell.
const Pack* pack(const std::string& productId);

// Start-up: starts the platform's store, asks for the packs' prices and takes the transactions
// it delivers again. Later calls do nothing.
void load();
// The store is active and this device can pay.
bool isAvailable();
// Buys a product: the waiting image shows until the store answers; onDone gets the product id
// once the purchase is credited. Nothing when purchases are not available.
void purchase(const std::string& productId, std::function<void(const std::string&)> onDone = nullptr);
// Product id to the store's price text, for the products whose list has arrived.
const std::map<std::string, std::string>& localizedPrices();
bool waiting();

// The simulator behind the store on the desktop; null with another service.
SimulatedBilling* simulator();
// The `store` part of the automation dump that belongs to purchases.
nlohmann::json dump();
// Uses this service from the next load on (tests); null: the platform's.
void useService(std::unique_ptr<purchases::Service> service);
// Forgets the run: service, prices, pending request, waiting image (tests, a restart).
void reset();

}  // namespace iap
