#pragma once
#include <cstdint>
#include <string>
#include <nlohmann/json.hpp>

// The player's coin balance ("مساعدات" on screen), stored twice under two masks so that a
// hand-edited file reads as an empty balance, and the ledger of its changes beside it: every
// change is an entry with an id, so that two devices' balances merge without counting one twice.
namespace coinsManager {

inline constexpr int kWelcomeGrant = 10;
// No player earns this many; balances and totals are kept between 0 and this.
inline constexpr int kMaxCoins = 9'999'999;
inline constexpr const char* kEventCoinsChanged = "OnCoinsChanged";  // {change, newTotal}

// The current balance. The first read on a fresh install stores the welcome grant.
int coins();
// The balance coins() would give, written nowhere (support's look at a player's files).
int peekCoins();
// Adds a signed change, stores the new total (held between 0 and kMaxCoins) with its ledger
// entry in one write, announces it and, for a gain, plays the reward sound. `why` says what
// earned or spent it; `id` names a change that must count once on every device (a day's gift,
// a reward): a change whose id the ledger holds is not made again. False when the total could
// not be written: it holds in memory for the run.
bool update(int change, const std::string& why = "", const std::string& id = "");
// The ledger's entries, oldest first: {id, amount, why, atMs}. A balance from before the
// ledger is carried in as one entry.
nlohmann::json ledger();
// Whether the ledger holds an entry of this id.
bool hasEntry(const std::string& id);
// Takes a merged ledger (this device's entries and another's): the balance becomes the welcome
// grant plus the sum of the entries, floored at 0, written with the ledger in one write and
// announced. False when it could not be written (nothing changes then).
bool adoptLedger(const nlohmann::json& entries);
// The welcome grant plus the sum of the entries, floored at 0 once at the end and held under
// kMaxCoins; entries that are no object with an integer amount count nothing.
int balanceOf(const nlohmann::json& entries);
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
// Adds a purchase's coins, its purchase line and its coin entry ("purchase:" + transaction) in
// one write of the coins store, so a purchase is either credited and recorded or neither; a
// transaction either ledger holds (another device's, merged in) is never credited again.
Credit creditPurchase(const Purchase& p);
// Whether the ledger holds the transaction.
bool credited(const std::string& transaction);
// The ledger's lines, oldest first, as stored (a damaged line as it stands).
nlohmann::json purchaseLedger();

}  // namespace coinsManager
