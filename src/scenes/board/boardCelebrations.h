#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "engine/display/object.h"

// What the board shows when a visit changed something: a new level, a new pack, a finished board.
namespace boardCelebrations {

inline constexpr const char* kNewLevelText = "تم فتح مرحلة جديدة !";
inline constexpr const char* kWellDone = "أحسنت !";
inline constexpr const char* kCaptionNext = "التـــــالي";
inline constexpr const char* kCaptionEnterDraw = "أدخل السحب!";
inline constexpr const char* kCaptionSeeYouTomorrow = "نراك غداً بإذن الله !";
inline constexpr float kPanelWidth = 618;
inline constexpr float kPanelMiddle = 391;

// The panel's line about the coins it gave; empty for none.
std::string giftLine(int gift);
// The panel's button: the draw on the last day of Ramadan, see you tomorrow on today's day.
std::string completedCaption(bool inRamadan, int level, int ramadanDays, std::optional<int> today);

// Slides a banner in from the right at five sixths of the height and out to the left.
std::shared_ptr<eng::Group> showNewLevelBanner(eng::Group& parent);
// The new-pack picture grows in the middle of the screen and fades away.
std::shared_ptr<eng::DisplayObject> showNewPackBadge(eng::Group& parent);

struct PanelOptions {
    int gift = 0;
    bool packOpened = false;
    std::string caption = kCaptionNext;
    std::function<void()> onNext;  // the button was released
    double chance = 1;             // a draw from [0, 1): below the odds, the maker's games show
};
// The level-completed panel over a dimmed screen; takes every touch while it is shown.
std::shared_ptr<eng::Group> showLevelCompletedPanel(eng::Group& parent, const PanelOptions& options);

}  // namespace boardCelebrations
