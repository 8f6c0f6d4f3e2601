#pragma once

// The once-a-day opening reward: on the first start of a new calendar day (by network time)
// while the balance is low, 1 coin, 2 on the second day running, 3 from the third day on.
namespace dailyOpening {

struct Outcome {
    bool store = false;  // false: the same day again, nothing stored and nothing given
    int gift = 0;
    int streak = 0;  // the new `aggregateOpens`
};

// The rule on its own: today and the last opening as days of the year (last 0: never).
Outcome judge(int today, int last, int streak);

// Runs the check once, at start: waits for the network clock if it has not synced yet, then
// stores the day and the streak, adds the gift to the balance and shows the gift panel.
void check();

}  // namespace dailyOpening
