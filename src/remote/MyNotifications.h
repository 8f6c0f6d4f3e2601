#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The reminders of the competition's start and of the daily puzzle.
namespace MyNotifications {

inline constexpr int64_t kDaySec = 86400;
inline constexpr int64_t kLeadSec = 600;

inline constexpr const char* kTextStart = "بدأت المسابقة اللغز الأول بإنتظارك, ابدأ الآن";
inline constexpr const char* kTextBeforeStart = "لغز جديد بإنتظارك !, من لعبة نسمة رمضانية!";
inline constexpr const char* kTextDaily = "لغز اليوم بإنتظارك !";
inline constexpr const char* kTextPrize = "قم بتجميع النجوم وأرسل تفاصيلك للسحب على الجائزة قبل فوات الآوان";

struct Planned {
    int64_t seconds;
    std::string text;
    bool operator==(const Planned&) const = default;
};

// What a plan schedules, on its own: before the start (`secondsToStart` above 0, not after a
// solve) the start and the two days after it; after a solve up to three daily reminders from
// Ramadan day `day`. `replaces` is false when the plan leaves what is scheduled alone.
struct Plan {
    bool replaces = false;
    std::vector<Planned> items;
};
Plan plan(bool afterSolve, double secondsToStart, int day);

// Plans the reminders from the network clock and the settings; `afterSolve` when a clue was
// just solved. Does nothing before the clock has synced, nor when reminders are off or the
// player has registered for the prize.
void notifyNewPuzzle(bool afterSolve);

// Makes this module the game's reminders service.
void install();

}  // namespace MyNotifications
