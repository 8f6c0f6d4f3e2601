#pragma once
#include <string>
#include "scenes/puzzle/hint.h"
#include "store/freeRewards.h"

// How a hint is paid for, and what a player who cannot pay is offered instead: free coins for
// rating, sharing or following, a rewarded video, or the offer wall.
namespace hintOffers {

enum class Offer { none, rate, share, follow, video, offerwall };
const char* offerName(Offer o);

inline constexpr int kReward = freeRewards::kReward;
inline constexpr int64_t kRateRewardDelayMs = 5000;
inline constexpr int64_t kFollowRewardDelayMs = 8000;
inline constexpr int kMaxSuggestions = 2;

// The charge given to every hint: the price off the balance and the hint's sound.
void charge(Hint& hint);
// The sound of a charged hint.
const char* chargeSound(const std::string& hintName);

// The first offer whose condition holds now.
Offer choose();
// The offer's popup, with its answers; nothing for Offer::none.
void put(Offer offer, const std::string& hintName);

// Applies the hint when the balance covers its price, else makes the first offer that holds.
void offerHint(Hint& hint, int levelNum, const std::string& answer);

// The texts of the offers.
std::string titleOf(Offer offer, const std::string& hintName);
std::string textOf(Offer offer, const std::string& hintName);

}  // namespace hintOffers
