#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The free coins for rating the game, following the maker's page and sharing the game, offered by
// the hint buttons and the store overlay: paid once, some seconds after the player left for the
// page. The promise is stored before the player leaves, so a game that dies while the page is
// open pays it at its next start.
namespace freeRewards {

inline constexpr int kReward = 3;
inline constexpr const char* kRate = "rate";
inline constexpr const char* kFollow = "follow";
inline constexpr const char* kShare = "share";

// The id a reward's coins carry in the ledger: "reward:" and its kind.
std::string creditId(const std::string& kind);
// Stores the reward of kind as pending and pays it after ms, wherever the player is by then.
// A kind already paid or pending is not promised again.
void promise(const std::string& kind, int64_t ms);
// Pays every pending reward now (at start: the ones a closed game left). Each is paid once by its
// id however often this runs; one that cannot be stored stays pending.
void payPending();
// The kinds promised and not yet paid.
std::vector<std::string> pending();

// Opens the rating page; the first time, the reward follows after rewardDelayMs.
void rate(int64_t rewardDelayMs);
// Opens the follow link; the first time, the reward follows after rewardDelayMs.
void follow(int64_t rewardDelayMs);
// Counts a share of the game; the first time, the reward follows after rewardDelayMs.
void shared(int64_t rewardDelayMs);

}  // namespace freeRewards
