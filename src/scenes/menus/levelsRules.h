#pragma once
#include <optional>
#include <string>

// The days scene's rules, apart from its drawing: which days are open, which star totals earn a
// congratulation, and which single follow-up a showing of the scene offers.
namespace levelsRules {

// What decides whether a day is open.
struct OpenState {
    bool ramadanMode = true;
    std::optional<int> ramadanDay;  // the calendar's day when the grid was built
    int maxSolved = 0;              // `maxSolvedLevelKey`
    bool reviewWindow = false;      // `withReviewGuy(1)`: day 1 stays open
    bool allOpen = false;
};
// In Ramadan a day opens when its date comes; otherwise after the day before it earned a star.
bool isOpen(int day, const OpenState& s);

// The milestone band of a star total: 0 below 10, 1 below 20, then one band per 20 stars.
int starsBand(int totalStars);

enum class FollowUp { None, Registration, StarsCongratulation, Rating, RegularEdition };

struct ShowingState {
    int totalStars = 0;
    int starsForPrize = 90;
    bool showReg4Prize = true;
    bool clockSynced = false;
    int starsShared = 0;  // the band last congratulated
    int maxSolved = 0;    // `maxSolvedLevelKey`
    int appRatingAskedOn = 0;
    int regNasmaAsked = 0;
};
// The one follow-up of a showing, in order of precedence.
FollowUp followUp(const ShowingState& s);

// The locked popup's text in each mode.
std::string lockedText(bool ramadanMode);

}  // namespace levelsRules
