#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/cell.h"
#include "engine/display/object.h"
#include "scenes/board/crosswordTile.h"

namespace eng {
class Image;
}

// What the board shows when a visit changed something, and its timing: the word just solved
// pops cell by cell, the stars just won land in the header, then a new level, a new pack or a
// finished board.
namespace boardCelebrations {

inline constexpr const char* kNewLevelText = "تم فتح مرحلة جديدة !";
inline constexpr const char* kWellDone = "أحسنت !";
inline constexpr const char* kCaptionNext = "التـــــالي";
inline constexpr const char* kCaptionEnterDraw = "أدخل السحب!";
inline constexpr const char* kCaptionSeeYouTomorrow = "نراك غداً بإذن الله !";
inline constexpr float kPanelWidth = 618;
inline constexpr float kPanelMiddle = 391;
inline constexpr int64_t kSolvedStepMs = 120;  // between the cells of a solved word
inline constexpr int64_t kStarStepMs = 300;    // between the stars landing

// The panel's line about the coins it gave; empty for none.
std::string giftLine(int gift);
// The panel's button: the draw on the last day of Ramadan, see you tomorrow on today's day.
std::string completedCaption(bool inRamadan, int level, int ramadanDays, std::optional<int> today);

// The cells of a solved word pop one after another, from its first, kSolvedStepMs apart; `later`
// runs each step (the scene's timer), `tileAt` finds its cell's tile then. onPopped once the last
// has settled.
void popWord(const Cells& word, std::function<CrosswordTilePtr(Cell)> tileAt,
             const std::function<void(int64_t, std::function<void()>)>& later, std::function<void()> onPopped);
// The stars from `from` to `to` (counted from 1) land over those of `stars` one after another,
// kStarStepMs apart, each taking its place in `stars`. onLanded once the last has landed.
void landStars(std::vector<std::shared_ptr<eng::Image>>& stars, int from, int to, std::function<void()> onLanded);

// Slides a banner in from the right at five sixths of the height and out to the left.
// Where the board stands: the header's foot and the cells' top and bottom, in content units.
struct BoardSpan {
    float headerBottom = 0, cellsTop = 0, cellsBottom = 0;
};
// Slides through the larger of the gaps above and below the cells, clear of them, the header and
// the banner; smaller than its 450 x 250 only where neither gap holds it.
std::shared_ptr<eng::Group> showNewLevelBanner(eng::Group& parent, const BoardSpan& board);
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
