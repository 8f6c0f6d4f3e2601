#pragma once

// Coins earned in the offer wall reach the balance through here only.
namespace offerwallCoins {

// Asks the offer wall for the coins earned in it ("fyber refreshCoins") and adds what it reports.
// Nothing when there is no offer wall.
void refresh();

}  // namespace offerwallCoins
