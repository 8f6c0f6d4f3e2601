#include "store/coinsManager.h"
#include <algorithm>
#include <cstdint>
#include <optional>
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

comm_datasaver::ModuleStore g_store("coins", false);

// A missing entry reads as 0; one that is no 32-bit whole number reads as nothing.
std::optional<int32_t> unmask(const comm_datasaver::Store& s, const char* key, uint32_t mask) {
    if (!s.has(key)) return 0;
    nlohmann::json v = s.get(key);
    if (!v.is_number_integer()) return std::nullopt;
    int64_t raw = v.get<int64_t>();
    if (raw < INT32_MIN || raw > INT32_MAX) return std::nullopt;
    return int32_t(uint32_t(int32_t(raw)) ^ mask);
}

int32_t masked(int32_t balance, uint32_t mask) { return int32_t(uint32_t(balance) ^ mask); }

// Whether the store was written (always true with noWrite).
bool write(int balance, bool noWrite = false) {
    g_store->set(kKey1, masked(balance, kMask1), true);
    g_store->set(kKey2, masked(balance, kMask2), true);
    return noWrite || g_store->save();
}

int read(bool storeGrant = true) {
    auto a = unmask(*g_store, kKey1, kMask1), b = unmask(*g_store, kKey2, kMask2);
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

// The ledger's lines; a ledger that is no list is kept aside, whole, and a new one begun.
nlohmann::json ledger() {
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

}  // namespace

int coins() { return read(); }

int peekCoins() { return read(false); }

bool update(int change) {
    int old = read();
    long long wanted = (long long)old + change;
    int total = int(std::clamp(wanted, 0LL, (long long)kMaxCoins));
    if (total != wanted)
        eng::logLine("coins: a change of " + std::to_string(change) + " from " + std::to_string(old) +
                     " is out of range, the balance is held at " + std::to_string(total));
    change = total - old;
    bool stored = write(total);
    announce(change, total);
    return stored;
}

bool readable() { return !g_store->locked(); }

Credit creditPurchase(const Purchase& p) {
    nlohmann::json l = ledger();
    if (holds(l, p.transaction)) return Credit::alreadyCredited;
    const nlohmann::json before = g_store->data();
    int total = read() + p.coins;
    l.push_back({{"timeMs", p.timeMs}, {"product", p.product}, {"transaction", p.transaction}, {"coins", p.coins}});
    g_store->set(kLedger, l, true);
    write(total, true);
    if (!g_store->save()) {
        // Not on disk: forget it in memory too, so the store's next delivery tries again.
        for (const char* k : {kLedger, kDamagedLedger, kKey1, kKey2})
            g_store->set(k, before.contains(k) ? before[k] : nlohmann::json(), true);
        eng::logLine("purchase " + p.transaction + " not stored; it stays with the store");
        return Credit::notStored;
    }
    announce(p.coins, total);
    return Credit::credited;
}

bool credited(const std::string& transaction) {
    return holds(g_store->get(kLedger, nlohmann::json::array()), transaction);
}

nlohmann::json purchaseLedger() {
    nlohmann::json l = g_store->get(kLedger, nlohmann::json::array());
    return l.is_array() ? l : nlohmann::json::array();
}

}  // namespace coinsManager
