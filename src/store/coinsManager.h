#pragma once
#include <cstdint>
#include <string>
#include <nlohmann/json.hpp>

// The player's coin balance ("مساعدات" on screen), stored twice under two masks so that a
// hand-edited file reads as an empty balance.
namespace coinsManager {

inline constexpr int kWelcomeGrant = 10;
// No player earns this many; balances and totals are kept between 0 and this.
inline constexpr int kMaxCoins = 9'999'999;
inline constexpr const char* kEventCoinsChanged = "OnCoinsChanged";  // {change, newTotal}

// The current balance. The first read on a fresh install stores the welcome grant.
int coins();
// The balance coins() would give, written nowhere (support's look at a player's files).
int peekCoins();
// Adds a signed change, stores the new total (held between 0 and kMaxCoins), announces it and,
// for a gain, plays the reward sound. False when the total could not be written: it holds in
// memory for the run.
bool update(int change);
// False when the coins file is there but could not be read: the balance and the ledger read as
// empty and the file is left as it is for the run.
bool readable();

// A paid purchase, as the purchase ledger keeps it.
struct Purchase {
    int64_t timeMs = 0;
    std::string product;
    std::string transaction;
    int coins = 0;
};
enum class Credit { credited, alreadyCredited, notStored };
// Adds a purchase's coins and its ledger line in one write of the coins store, so a purchase is
// either credited and recorded or neither; a transaction the ledger holds is never credited again.
Credit creditPurchase(const Purchase& p);
// Whether the ledger holds the transaction.
bool credited(const std::string& transaction);
// The ledger's lines, oldest first, as stored (a damaged line as it stands).
nlohmann::json purchaseLedger();

}  // namespace coinsManager
