#pragma once
#include <array>
#include <string_view>

namespace eng {
class DisplayObject;
}

// Every sound effect of the app, played only while the player has sound on.
namespace Sounds {

inline constexpr const char* kFolder = "sounds/";  // under the resource directory

inline constexpr const char* correctWord = "correctAnswer2.mp3";
inline constexpr const char* wrongWord = "wrongAnswer2.mp3";
inline constexpr const char* levelFinished = "game_win2.mp3";
inline constexpr const char* tap = "tap1.mp3";
inline constexpr const char* intro = "intro.mp3";
inline constexpr const char* keyTap = "key_click2.mp3";
inline constexpr const char* showQImg = "showQImg.mp3";
inline constexpr const char* showQTxt = "showQTxt.mp3";
inline constexpr const char* starsAchieve = "starsAchieve1.mp3";
inline constexpr const char* groupOpened = "groupOpened.mp3";
inline constexpr const char* award = "positiveaward01.mp3";
inline constexpr const char* unlockLevel = "unlock_level.mp3";
inline constexpr const char* dialogAppear = "dialog_appear.mp3";
inline constexpr const char* camFocus = "camFocus.mp3";
inline constexpr const char* camFlash = "camFlash.mp3";
inline constexpr const char* hintExpose = "hintExpose2.mp3";
inline constexpr const char* hintRemove = "hintRemove2.mp3";
inline constexpr std::array<const char*, 10> keySounds = {"a1.mp3", "a2.mp3", "a3.mp3", "a4.mp3", "a5.mp3",
                                                          "a6.mp3", "a7.mp3", "a8.mp3", "a9.mp3", "a10.mp3"};

// Plays a sound file of the table when the setting soundOn is true; the engine loads it on
// its first play and keeps it.
void play(std::string_view file);
// From now on a tap on the object plays `tap`, then runs the tap handler the object had;
// set the object's own handler first.
void setTapSound(eng::DisplayObject& object);
// From now on the start of a touch on the object plays `tap`.
void setBackTapSound(eng::DisplayObject& object);

}  // namespace Sounds
