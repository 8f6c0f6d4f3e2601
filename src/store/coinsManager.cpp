/*
 * Keeps the player's coin balance and a list of the changes that led to it in one store. The
 * balance is held as two masked copies that must agree; each entry of the list holds an amount,
 * counted from the welcome grant. update(), creditPurchase() and adoptLedger() set both in memory,
 * write them with one save and announce a balance that moved. Ids on the entries keep the same
 * change from counting twice. The first use of the list builds it from the stored balance, so it
 * must be read before a new balance is set.
 */
#include "store/coinsManager.h"
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/Sounds.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"

namespace coinsManager {
namespace {

// Look-alike keys and two different masks: editing one copy by hand breaks the pair.
constexpr const char* kKey1 = "D2Ol1";
constexpr const char* kKey2 = "D201I";
constexpr uint32_t kMask1 = 0x5A3C96E1u;
constexpr uint32_t kMask2 = 0x2D71C4B8u;
constexpr const char* kLedger = "purchases";
constexpr const char* kDamagedLedger = "purchases.damaged";
constexpr const char* kCoinLedger = "ledger";
constexpr const char* kDamagedCoinLedger = "ledger.damaged";
constexpr const char* kDevice = "ledgerDevice";
constexpr const char* kSeq = "ledgerSeq";

comm_datasaver::ModuleStore g_store("coins", false);

// A missing entry reads as 0; one that is no 32-bit whole number reads as nothing.
std::optional<int32_t> unmask(const comm_datasaver::Store& s, const char* key, uint32_t mask) {
    if (!s.has(key)) return 0;
    nlohmann::json v = s.get(key);
    if (!v.is_number_integer()) return std::nullopt;
    int64_t raw = v.get<int64_t>();
    if (raw < INT32_MIN || raw > INT32_MAX) return std::nullopt;
    // A balance of 100 (0x64) is stored as 0x5A3C9685 under the first key and 0x2D71C4DC under the
    // second; the same XOR brings it back.
    return int32_t(uint32_t(int32_t(raw)) ^ mask);
}

int32_t masked(int32_t balance, uint32_t mask) { return int32_t(uint32_t(balance) ^ mask); }

// Whether the store was written (always true with noWrite).
bool write(int balance, bool noWrite = false) {
    // Both copies are set before the one save, so the file does not get a new copy beside an old
    // one, which read() would take as 0.
    g_store->set(kKey1, masked(balance, kMask1), true);
    g_store->set(kKey2, masked(balance, kMask2), true);
    return noWrite || g_store->save();
}

int read(bool storeGrant = true) {
    auto a = unmask(*g_store, kKey1, kMask1), b = unmask(*g_store, kKey2, kMask2);
    // Two missing keys both read as 0 and pass; a broken or unequal pair gives 0 here and does not
    // reach the welcome grant.
    if (!a || !b || *a != *b) return 0;
    if (*a < 0 || *a > kMaxCoins) {
        eng::logLine("coins: stored balance " + std::to_string(*a) + " is out of range, read as " +
                     std::to_string(std::clamp(*a, 0, kMaxCoins)));
        return std::clamp(*a, 0, kMaxCoins);
    }
    if (*a == 0 && app_settings::getBool(app_settings::firstOpen)) {
        if (storeGrant) write(kWelcomeGrant);
        return kWelcomeGrant;
    }
    return *a;
}

void announce(int change, int total) {
    eng::logDebug("", "Change by:" + std::to_string(change) + " ==> newAmount:" + std::to_string(total));
    if (eng::hasEngine())
        eng::engine().events().dispatch(kEventCoinsChanged, {{"change", change}, {"newTotal", total}});
    if (change > 0) Sounds::play(Sounds::award);
}

// The purchase lines; a ledger that is no list is kept aside, whole, and a new one begun.
nlohmann::json purchases() {
    nlohmann::json l = g_store->get(kLedger, nlohmann::json::array());
    if (l.is_array()) return l;
    eng::logLine("purchase ledger damaged, kept aside as " + std::string(kDamagedLedger));
    g_store->set(kDamagedLedger, l, true);
    return nlohmann::json::array();
}

bool holds(const nlohmann::json& l, const std::string& transaction) {
    for (const auto& e : l)
        if (e.is_object() && e.value("transaction", nlohmann::json()) == transaction) return true;
    return false;
}

int64_t nowMs() { return eng::hasEngine() ? eng::engine().clock().wallMs() : 0; }

// This install's prefix for the ids of its entries: drawn once, never from the run's seeded
// randomness, so that two devices never draw the same.
std::string devicePrefix() {
    nlohmann::json d = g_store->get(kDevice);
    if (d.is_string() && !d.get_ref<const std::string&>().empty()) return d.get<std::string>();
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    g_store->set(kDevice, std::string(buf), true);
    return buf;
}

// The coin entries; a balance from before the ledger is carried in once as an entry of its own.
nlohmann::json coinEntries() {
    nlohmann::json l = g_store->get(kCoinLedger);
    if (l.is_array()) return l;
    if (!l.is_null()) {
        eng::logLine("coin ledger damaged, kept aside as " + std::string(kDamagedCoinLedger));
        g_store->set(kDamagedCoinLedger, l, true);
    }
    l = nlohmann::json::array();
    const int balance = read(false);
    // The amount is counted from the welcome grant, where balanceOf() starts: a balance 40 above
    // it is carried as 40, and one equal to it needs no entry.
    if (balance != kWelcomeGrant)
        l.push_back({{"id", "carried:" + devicePrefix()},
                     {"amount", balance - kWelcomeGrant},
                     {"why", "carried"},
                     {"atMs", nowMs()}});
    g_store->set(kCoinLedger, l, true);
    return l;
}

bool holdsEntry(const nlohmann::json& l, const std::string& id) {
    for (const auto& e : l)
        if (e.is_object() && e.value("id", nlohmann::json()) == id) return true;
    return false;
}

std::string nextId() {
    const std::string prefix = devicePrefix();
    // A stored number below 0 counts as 0, so the first id ends in ":1". The new number goes to
    // the file in the same save as the entry that uses it.
    const int64_t seq = std::max<int64_t>(0, g_store->getAs<int64_t>(kSeq, 0)) + 1;
    g_store->set(kSeq, seq, true);
    return prefix + ":" + std::to_string(seq);
}

}  // namespace

int coins() { return read(); }

int peekCoins() { return read(false); }

bool update(int change, const std::string& why, const std::string& id) {
    int old = read();
    // Comes before the new balance is set: if the list has to be built now, its carried entry must
    // hold the old balance, or this change would count twice.
    nlohmann::json entries = coinEntries();
    if (!id.empty() && holdsEntry(entries, id)) {
        eng::logLine("coins: " + id + " is counted already");
        return true;
    }
    // The sum could overflow an int. From 30, a change of -50 wants -20, so the total is 0 and the
    // entry says -30.
    long long wanted = (long long)old + change;
    int total = int(std::clamp(wanted, 0LL, (long long)kMaxCoins));
    if (total != wanted)
        eng::logLine("coins: a change of " + std::to_string(change) + " from " + std::to_string(old) +
                     " is out of range, the balance is held at " + std::to_string(total));
    change = total - old;
    // The entry holds what the balance really moved by, so that the entries always sum to it.
    entries.push_back({{"id", id.empty() ? nextId() : id},
                       {"amount", change},
                       {"why", why.empty() ? "other" : why},
                       {"atMs", nowMs()}});
    g_store->set(kCoinLedger, entries, true);
    // When the write fails the new balance stays in memory and is announced all the same; false
    // tells the caller that the file is behind.
    bool stored = write(total);
    announce(change, total);
    return stored;
}

nlohmann::json ledger() { return coinEntries(); }

bool hasEntry(const std::string& id) { return holdsEntry(coinEntries(), id); }

int balanceOf(const nlohmann::json& entries) {
    long long sum = kWelcomeGrant;
    if (entries.is_array())
        for (const auto& e : entries) {
            if (!e.is_object()) continue;
            auto a = e.find("amount");
            // Each amount is limited first, so that a huge one cannot overflow the sum. Only the
            // end result is held to 0..kMaxCoins, so the order of the entries makes no difference.
            if (a != e.end() && a->is_number_integer())
                sum += std::clamp<long long>(a->get<long long>(), -kMaxCoins, kMaxCoins);
        }
    return int(std::clamp<long long>(sum, 0, kMaxCoins));
}

bool adoptLedger(const nlohmann::json& entries) {
    if (!entries.is_array()) return false;
    // A full copy of the table, for going back when the save fails. A key it lacks is set to null
    // there, which removes it.
    const nlohmann::json before = g_store->data();
    const int old = read();
    const int total = balanceOf(entries);
    g_store->set(kCoinLedger, entries, true);
    write(total, true);
    if (!g_store->save()) {
        for (const char* k : {kCoinLedger, kKey1, kKey2})
            g_store->set(k, before.contains(k) ? before[k] : nlohmann::json(), true);
        return false;
    }
    if (total != old) announce(total - old, total);
    return true;
}

bool readable() { return !g_store->locked(); }

Credit creditPurchase(const Purchase& p) {
    nlohmann::json l = purchases();
    const std::string entryId = "purchase:" + p.transaction;
    // Taken before coinEntries(), which may start the list, move a damaged one aside and draw the
    // device prefix; the way back below has to undo these too.
    const nlohmann::json before = g_store->data();
    nlohmann::json entries = coinEntries();
    // Both lists are asked, since adoptLedger() replaces only the coin entries: a purchase counted
    // there may have no line among this store's purchases.
    if (holds(l, p.transaction) || holdsEntry(entries, entryId)) return Credit::alreadyCredited;
    int old = read();
    int total = int(std::clamp<long long>((long long)old + p.coins, 0, kMaxCoins));
    l.push_back({{"timeMs", p.timeMs}, {"product", p.product}, {"transaction", p.transaction}, {"coins", p.coins}});
    g_store->set(kLedger, l, true);
    entries.push_back({{"id", entryId}, {"amount", total - old}, {"why", "purchase"}, {"atMs", nowMs()}});
    g_store->set(kCoinLedger, entries, true);
    write(total, true);
    if (!g_store->save()) {
        // Not on disk: forget it in memory too, so the store's next delivery tries again.
        for (const char* k : {kLedger, kDamagedLedger, kCoinLedger, kDamagedCoinLedger, kKey1, kKey2, kDevice})
            g_store->set(k, before.contains(k) ? before[k] : nlohmann::json(), true);
        eng::logLine("purchase " + p.transaction + " not stored; it stays with the store");
        return Credit::notStored;
    }
    announce(p.coins, total);
    return Credit::credited;
}

bool credited(const std::string& transaction) {
    // Reads the stored values directly, not through purchases() and coinEntries(), so that asking
    // changes nothing in the store.
    return holds(g_store->get(kLedger, nlohmann::json::array()), transaction) ||
           holdsEntry(g_store->get(kCoinLedger, nlohmann::json::array()), "purchase:" + transaction);
}

nlohmann::json purchaseLedger() {
    nlohmann::json l = g_store->get(kLedger, nlohmann::json::array());
    return l.is_array() ? l : nlohmann::json::array();
}

}  // namespace coinsManager
