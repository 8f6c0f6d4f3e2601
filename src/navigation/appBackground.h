#pragma once

// The picture behind every scene for the whole run, covering the screen.
namespace appBackground {

inline constexpr const char* kImage = "res/ui/background.png";  // drawn for 800 x 1422

// Puts the picture into the stage's background layer, centred and scaled uniformly to cover
// the screen. Once per run: later calls leave the one there.
void show();

}  // namespace appBackground
