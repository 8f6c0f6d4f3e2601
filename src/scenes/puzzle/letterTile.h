#pragma once
#include <memory>
#include <string>
#include "engine/display/object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// One letter tile of the tray or the answer row: its background, its letter and the flashes
// that tell a right or a wrong answer. A fixed tile (placed by a hint or carried over from the
// board) looks different and can never go back to the tray.
class letterTile : public eng::Group {
public:
    static constexpr const char* kImage = "res/ui/letter_button.png";
    static constexpr const char* kFixedImage = "res/ui/board_piece_yellow_filled.png";
    static constexpr const char* kFlashImage = "res/ui/letter_button_white.png";
    static constexpr const char* kCorrectColour = "#fffdca6d";
    static constexpr float kLetterSize = 66;
    static constexpr float kLetterY = -8;
    static constexpr int64_t kFlashInMs = 300;
    static constexpr int64_t kFlashOutDelayMs = 400;
    static constexpr int64_t kFlashOutMs = 200;

    // Letters whose shapes sit high or low get a larger size and a lower place.
    struct LetterAdjust {
        float size = 0;
        float y = 0;
    };
    static LetterAdjust adjustOf(const std::string& letter);

    letterTile(const std::string& letter, float width, float height, bool fixed);
    static std::shared_ptr<letterTile> create(const std::string& letter, float width, float height, bool fixed) {
        return std::make_shared<letterTile>(letter, width, height, fixed);
    }

    bool fixed;

    const std::string& getLetter() const { return letter_; }
    void setLetter(const std::string& letter);
    void setTextColor(const std::string& colour);
    void wrongAnimate();
    void correctAnimate();
    void flashAnimate(const std::string& colour);

    // The tile's size; a new size scales the whole tile, its letter included.
    float width() const override { return baseW_ * xScale; }
    float height() const override { return baseH_ * yScale; }
    void setWidth(float w) override;
    void setHeight(float h) override;

    const std::shared_ptr<eng::Text>& text() const { return text_; }
    const std::shared_ptr<eng::Image>& flash() const { return flash_; }
    bool looksFixed() const { return looksFixed_; }

private:
    std::string letter_;
    float baseW_, baseH_;
    bool looksFixed_;
    std::shared_ptr<eng::Image> bg_, flash_;
    std::shared_ptr<eng::Text> text_;
};

using LetterTilePtr = std::shared_ptr<letterTile>;
