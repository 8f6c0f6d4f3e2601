#pragma once
#include <functional>
#include <string>
#include "scenes/menus/richDialog.h"

// The card that counts down to the first day of Ramadan before it comes, over the dimmed days,
// with the game's first part to play meanwhile. Its clock is the caller's: a tick a second.
namespace countdownCard {

// The card's two texts for the time left.
std::string countdownDays(double seconds);
std::string countdownTime(double seconds);

struct Shown {
    richDialog::CardPtr card;
    std::function<void()> tick;  // a second less, shown; the texts are blank until the first
};
// The card in parent for the seconds left. onFirstPart: the first part's picture was tapped;
// onClose: the player closed the card.
Shown show(eng::Group& parent, double seconds, std::function<void()> onFirstPart, std::function<void()> onClose);

}  // namespace countdownCard
