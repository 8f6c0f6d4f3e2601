#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"
#include "platform/Sounds.h"

// The game's message box: a dark-blue box with a title, a text and up to two buttons, shown as
// the modal overlay "popup_scene". Confirmations, offers and notices all over the game use it.
// While it is up, the automation dump's "popup" field holds its title, text, height, closeable
// and buttons [{id, label, centre}].
namespace popup {

inline constexpr const char* kSceneName = "popup_scene";
inline constexpr const char* kPositive = "positive";
inline constexpr const char* kNegative = "negative";

inline constexpr float kWidth = 618;
inline constexpr float kMinHeight = 436;
inline constexpr float kTextWidth = kWidth - 0.6f * 90;  // 564
inline constexpr float kTextSize = 40;
inline constexpr float kTitleSize = 52;
inline constexpr float kTextRoom = 225;  // what the title band and the buttons take
inline constexpr float kButtonsUp = 45;  // button centres above the box's bottom edge
inline constexpr int64_t kShowFadeMs = 150;
inline constexpr int64_t kGrowMs = 200;
inline constexpr int64_t kAnswerFadeMs = 100;
inline constexpr int64_t kAnswerDelayMs = 200;
inline constexpr int64_t kBackFadeMs = 200;

using Images = std::pair<std::string, std::string>;  // normal, pressed
inline const Images kPositiveImages{"res/ui/dialog_answer_right.png", "res/ui/dialog_answer_right_down.png"};
inline const Images kNegativeImages{"res/ui/dialog_answer_left.png", "res/ui/dialog_answer_left_down.png"};

struct Params {
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::optional<float> newHeight;  // the box's height when no text is given
    std::optional<std::string> positiveText;
    std::optional<Images> positiveImage;
    std::optional<std::string> negativeText;
    std::optional<Images> negativeImage;
    float buttonTextSize = 50;
    // Told which button ended the popup ("positive" or "negative"), 200 ms after its release.
    std::function<void(const std::string& buttonId, const eng::TouchEvent& release)> onComplete;
    // Extra content, placed in the box's coordinates: the origin is the box's centre.
    std::vector<eng::ObjectPtr> elements;
    // The sound file played as the popup opens; nothing: silent.
    std::optional<std::string> sound = std::string(Sounds::dialogAppear);
    bool closeable = true;  // the Back key closes it
    // Callers of other screens pass a size; the box keeps its own width and height rule.
    std::optional<float> width, height;
};

// A button is there when its text or its pictures are given; the negative one comes first.
struct ButtonSpec {
    std::string id;
    std::optional<std::string> label;
    Images images;
};
std::vector<ButtonSpec> buttonsOf(const Params& p);
// Centre of button column i of n, from the box's left edge.
float columnCentre(int i, int n);
// The box's height: 436, or newHeight; with a text, the larger of 436 and its wrapped height + 225.
float boxHeight(const Params& p);
// The wrapped height of a body text in the user's font.
float textHeight(const std::string& text);

// Opens the popup over the current scene with a 150 ms fade; the answer comes through onComplete.
void show(Params params);

// The parameters a popup opened by name only (automation) is read from: title, text,
// positiveText, negativeText, newHeight, buttonTextSize, closeable, and sound false for silence.
Params fromJson(const nlohmann::json& j);

}  // namespace popup
