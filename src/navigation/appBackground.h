#pragma once
#include <memory>

namespace eng {
class Group;
class Image;
}  // namespace eng

// The picture behind every scene for the whole run, covering the screen.
namespace appBackground {

inline constexpr const char* kImage = "res/ui/background.png";  // drawn for 800 x 1422
// The same sky without its moon and lanterns, for a scene whose header and tiles would cut them.
inline constexpr const char* kPlainImage = "res/ui/background_days.png";

// Puts the picture into the stage's background layer, centred and scaled uniformly to cover
// the screen. Once per run: later calls leave the one there.
void show();

// A picture drawn for 800 x 1422 at the back of `parent`, placed and scaled as the one behind
// every scene.
std::shared_ptr<eng::Image> cover(eng::Group& parent, const char* image);

}  // namespace appBackground
