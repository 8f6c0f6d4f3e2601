#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The platform's purchase service (App Store, Google Play billing, the desktop's simulated store)
// as `iap` sees it. Events come back on the event thread through the listener given to `init`.
// A purchased transaction stays unfinished, and is delivered again at every `init`, until the app
// finishes it: the app finishes it only once the coins are safely stored.
namespace purchases {

inline constexpr const char* kPurchasing = "purchasing";
inline constexpr const char* kPending = "pending";  // waiting for someone's approval; purchased later
inline constexpr const char* kPurchased = "purchased";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kCancelled = "cancelled";

struct Product {
    std::string productIdentifier;
    std::string localizedPrice;
    std::string title;
};

struct Transaction {
    std::string identifier;
    std::string productIdentifier;
    std::string state;
    int64_t timeMs = 0;  // wall clock of the payment
};

struct StoreEvent {
    bool isProductList = false;
    std::vector<Product> products;
    std::vector<std::string> invalidProductIds;
    std::optional<Transaction> transaction;
};

class Service {
public:
    using Listener = std::function<void(const StoreEvent&)>;
    virtual ~Service() = default;
    // Starts the store; unfinished transactions are delivered again after this.
    virtual void init(const std::string& storeName, Listener listener) = 0;
    virtual bool isActive() const = 0;
    virtual bool canMakePurchases() const = 0;
    virtual bool canLoadProducts() const = 0;
    virtual void loadProducts(const std::vector<std::string>& ids) = 0;
    virtual void purchase(const std::string& productId) = 0;
    virtual void finishTransaction(const std::string& transactionId) = 0;
};

}  // namespace purchases
