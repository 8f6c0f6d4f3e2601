#include "store/freeRewards.h"
#include <algorithm>
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"

namespace freeRewards {
namespace {

namespace st = app_settings;

constexpr const char* kPending = "pending";

// The promised rewards, a list of kinds; kept apart from the balance, which the ledger guards.
comm_datasaver::ModuleStore g_store("free_rewards", true);

std::vector<std::string> readPending() {
    std::vector<std::string> out;
    nlohmann::json l = g_store->get(kPending, nlohmann::json::array());
    if (!l.is_array()) return out;
    for (auto& k : l)
        if (k.is_string() && std::find(out.begin(), out.end(), k.get<std::string>()) == out.end())
            out.push_back(k.get<std::string>());
    return out;
}

bool writePending(const std::vector<std::string>& kinds) {
    g_store->set(kPending, kinds, true);
    return g_store->save();
}

int64_t wallMs() { return eng::hasEngine() ? eng::engine().clock().wallMs() : 0; }

// Credits one kind through the ledger, then forgets it: a death in between finds it credited.
void pay(const std::string& kind) {
    auto kinds = readPending();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return;
    coinsManager::Purchase p{wallMs(), "freeReward", creditId(kind), kReward};
    if (coinsManager::creditPurchase(p) == coinsManager::Credit::notStored) return;  // tried again at start
    kinds.erase(std::find(kinds.begin(), kinds.end(), kind));
    if (!writePending(kinds)) eng::logLine("free reward " + kind + " paid; its promise stays until the next write");
}

// Promises the reward when the counter is still at zero, then counts.
void counted(const st::Key& counter, const std::string& kind, int64_t rewardDelayMs) {
    if (st::getInt(counter) == 0) promise(kind, rewardDelayMs);
    st::set(counter, st::getInt(counter) + 1);
}

}  // namespace

std::string creditId(const std::string& kind) { return "reward:" + kind; }

void promise(const std::string& kind, int64_t ms) {
    auto kinds = readPending();
    if (coinsManager::credited(creditId(kind)) || std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return;
    kinds.push_back(kind);
    if (!writePending(kinds)) eng::logLine("free reward " + kind + " not stored; paid only if the game stays");
    eng::engine().timers().after(ms, [kind] { pay(kind); });
}

void payPending() {
    for (const auto& kind : readPending()) pay(kind);
}

std::vector<std::string> pending() { return readPending(); }

void rate(int64_t rewardDelayMs) {
    eng::engine().services().urls().open(app_configuration::getString(app_configuration::appRatingPageKey));
    counted(st::rateTimes, kRate, rewardDelayMs);
}

void follow(int64_t rewardDelayMs) {
    Browser::openURL(comm_follow::getMyNetworkLink().value_or(""));
    counted(st::followUsCount, kFollow, rewardDelayMs);
}

void shared(int64_t rewardDelayMs) { counted(st::shareTimes, kShare, rewardDelayMs); }

}  // namespace freeRewards
