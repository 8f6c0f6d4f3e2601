#pragma once
#include <functional>
#include <string>
#include <nlohmann/json.hpp>
#include "scenes/puzzle/ExtraInfo.h"

namespace eng {
class Group;
}

// The card that shows an answer's note in the puzzle screen: title, paragraph, "المزيد" (the
// note's link in a web view over the screen) and "أنشر" (the card as a picture to the system
// share sheet).
//
// The automation dump's "extraInfo" field: enabled, heldVersion (null without notes), current,
// downloading, and dialog {open, answer, title, text, link, returnsToBoard, more and share
// (centres of their controls, null when absent), webCover (the dimming over the web view)}.
namespace extraInfoDialog {

inline constexpr float kWidth = 720;
inline constexpr float kTextWidth = 580;
inline constexpr float kTextSize = 38;
inline constexpr float kTitleSize = 54;
inline constexpr float kTitleFromTop = 130;
inline constexpr float kControlSize = 50;
inline constexpr const char* kColour = "#ff0163a2";
inline constexpr const char* kDoneText = "< تم >";
inline constexpr const char* kMoreText = "المزيد";
inline constexpr const char* kShareText = "أنشر";
inline constexpr const char* kCloseWebText = "إغلاق X";
inline constexpr const char* kPictureName = "Q.png";
inline constexpr int64_t kCoverFadeMs = 300;
inline constexpr int64_t kShareDelayMs = 100;

// Opens the card for a note in `view`; `onClosed` runs once it has closed.
void show(eng::Group& view, const std::string& answer, const ExtraInfo::Note& note, bool returnsToBoard,
          std::function<void()> onClosed);
// Closes the web view of "المزيد" with its cover, if open.
void closeWebView();

nlohmann::json dump();

// Makes the notes and this card the game's extra-information service, with its dump field.
void install();

}  // namespace extraInfoDialog
