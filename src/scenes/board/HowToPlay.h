#pragma once
#include <cstdint>
#include <memory>
#include "content/clue.h"
#include "engine/display/object.h"

class grid;

// The first board's lesson: a hand slides over a word from its first cell to its last, three
// times, while the rest of the screen is dimmed. One hint at a time.
namespace HowToPlay {

inline constexpr int64_t kSlideMs = 2000;
inline constexpr int64_t kSlideEveryMs = 3500;  // the slide and a pause
inline constexpr int kSlides = 3;
inline constexpr float kDimAlpha = 0.55f;

// Starts the hint for the clue after `delayMs`. The dimming layer goes into `dimIn` and stays
// there until that group goes away; the finger should be a child of the grid.
void showHelpForLevel(const clue& cl, grid& board, eng::Group& dimIn, const std::shared_ptr<eng::DisplayObject>& finger,
                      int64_t delayMs);
// Hides the finger at once and cancels the slides still to come.
void stop();
// True between showHelpForLevel and stop.
bool running();

}  // namespace HowToPlay
