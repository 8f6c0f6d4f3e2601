#pragma once

// The daily gift panel: three gift boxes for the first, second and third day of a run of
// opening days, today's box highlighted, and an OK bar. Start-up has already added the coins;
// the panel only shows them. It is drawn above every scene and removes itself when dismissed.
namespace dailyGift {

// Shows the panel for today's gift of n coins (1 to 3). Returns at once.
void showGift(int n);
// Whether a panel is on screen (automation, tests).
bool shown();

}  // namespace dailyGift
