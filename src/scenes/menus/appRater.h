#pragma once

// Asks the player to rate the game at the moments the days scene chooses: at most three times,
// and never again once the player has agreed.
namespace appRater {

inline constexpr const char* kRejected = "reject rating";
inline constexpr const char* kAccepted = "accept rating";
inline constexpr int kMaxRejections = 3;

// Whether the player may still be asked.
bool mayAsk();
// Shows the rating prompt when the player may still be asked.
void ratingMomentHappened();

}  // namespace appRater
