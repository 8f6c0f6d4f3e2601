#pragma once

// The player's coin balance ("مساعدات" on screen), stored twice under two masks so that a
// hand-edited file reads as an empty balance.
namespace coinsManager {

inline constexpr int kWelcomeGrant = 10;
inline constexpr const char* kEventCoinsChanged = "OnCoinsChanged";  // {change, newTotal}

// The current balance. The first read on a fresh install stores the welcome grant.
int coins();
// Adds a signed change, stores the new total, announces it and, for a gain, plays the reward sound.
void update(int change);

}  // namespace coinsManager
