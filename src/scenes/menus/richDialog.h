#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "engine/display/object.h"

namespace eng {
class Text;
}

// A decorated card drawn inside a scene (not an overlay), on which the caller places its own
// pictures, texts and fields. It grows in, closes with an animation and can dim the scene behind.
namespace richDialog {

inline constexpr float kWidth = 658;
inline constexpr float kWideWidth = 720;
inline constexpr float kDecoHeight = 235;  // each decoration, above and below the middle, times k
inline constexpr int64_t kAnimMs = 600;
inline constexpr float kDimAlpha = 0.5f;
inline constexpr int64_t kDimDelayMs = 300;
inline constexpr float kNextTextSize = 50;
inline constexpr const char* kNextTextColour = "#ff0163a2";

struct Options {
    eng::Group* parent = nullptr;  // receives the card and its dimming layer; required
    float height = 0;              // the middle section
    std::optional<float> width;    // 658, or 720 when wide
    bool wide = false;
    std::optional<float> x, y;  // the card's centre; the screen's centre when not given
    bool closeable = false;     // Back and a tap on the dimming layer close it
    bool dimmed = false;
    std::optional<std::string> nextText;  // a tappable text at the bottom edge that closes it
    std::function<void()> onClose;        // once the card has closed
};

class Card : public eng::Group {
public:
    enum class State { appearing, open, closing, closed };

    // The bottom decoration (callers align content to it) and the closing text, when given.
    std::shared_ptr<eng::Image> bottom;
    std::shared_ptr<eng::Text> nextText;

    // Closes the card as the closing text would; ignored while it grows in and once closing.
    void clearDialog();
    State state() const { return state_; }
    float cardWidth() const { return width_; }
    // The middle section plus both decorations; the top edge lies at -overallHeight() / 2.
    float overallHeight() const { return overall_; }
    float scaleK() const { return k_; }

private:
    friend std::shared_ptr<Card> create(const Options& options);
    void opened();
    State state_ = State::appearing;
    float width_ = kWidth, overall_ = 0, k_ = 1;
    std::weak_ptr<eng::DisplayObject> dim_;
    std::function<void()> onClose_;
};

using CardPtr = std::shared_ptr<Card>;

// The card, centred on (x, y) in the parent; the content goes in relative to that centre. Null
// when no parent is given.
CardPtr create(const Options& options);
// Raises the card clear of the maker's logo at the foot of the screen, as far as the band below
// the top inset allows.
void keepClearOfLogo(Card& card);

// A full-screen black layer of the alpha (0.3 when none) that fades in over 600 ms after the
// delay, swallows every touch and calls onTap on a tap.
std::shared_ptr<eng::Rect> createBgOverlay(eng::Group& parent, std::optional<float> alpha = std::nullopt,
                                           int64_t delayMs = 0, std::function<void()> onTap = nullptr);

}  // namespace richDialog
