#pragma once
#include <cstdint>
#include <string>

// The free coins for rating the game and following the maker's page, offered by the hint
// buttons and the store overlay: paid once, some seconds after the player left for the page.
namespace freeRewards {

inline constexpr int kReward = 3;

// Credits the reward after ms, wherever the player is by then, once per account: `id` names it
// in the coin ledger ("reward:" + id).
void creditLater(int64_t ms, const std::string& id);
// Opens the rating page; the first time, the reward follows after rewardDelayMs.
void rate(int64_t rewardDelayMs);
// Opens the follow link; the first time, the reward follows after rewardDelayMs.
void follow(int64_t rewardDelayMs);

}  // namespace freeRewards
