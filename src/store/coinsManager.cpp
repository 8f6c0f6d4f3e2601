#include "store/coinsManager.h"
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

void write(int balance) {
    g_store->set(kKey1, masked(balance, kMask1), true);
    g_store->set(kKey2, masked(balance, kMask2));
}

int read() {
    auto a = unmask(*g_store, kKey1, kMask1), b = unmask(*g_store, kKey2, kMask2);
    if (!a || !b || *a != *b) return 0;
    if (*a == 0 && app_settings::getBool(app_settings::firstOpen)) {
        write(kWelcomeGrant);
        return kWelcomeGrant;
    }
    return *a;
}

}  // namespace

int coins() { return read(); }

void update(int change) {
    int total = read() + change;
    write(total);
    eng::logLine("Change by:" + std::to_string(change) + " ==> newAmount:" + std::to_string(total));
    if (eng::hasEngine())
        eng::engine().events().dispatch(kEventCoinsChanged, {{"change", change}, {"newTotal", total}});
    if (change > 0) Sounds::play(Sounds::award);
}

}  // namespace coinsManager
