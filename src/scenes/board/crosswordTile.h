#pragma once
#include <memory>
#include <string>
#include "engine/display/object.h"

namespace eng {
class Text;
}

// One cell of the board: a hole (nothing drawn, never changes), an empty cell, a selected cell
// or a filled cell showing its letter.
class crosswordTile : public eng::Group {
public:
    static constexpr const char* kEmptyImage = "res/ui/board_piece_empty_v4.png";
    static constexpr const char* kFilledImage = "res/ui/board_piece_filled.png";
    static constexpr const char* kSelectedTint = "#FFffaaaa";
    static constexpr const char* kPlainTint = "#ffffffff";
    static constexpr float kLetterSize = 47;
    static constexpr float kLetterY = -6;

    // Letters whose shapes sit high or low get their own size and height.
    struct LetterAdjust {
        float size = 0;
        float y = 0;
    };
    static LetterAdjust adjustOf(const std::string& letter);

    crosswordTile(float width, float height, bool hole);
    static std::shared_ptr<crosswordTile> create(float width, float height, bool hole) {
        return std::make_shared<crosswordTile>(width, height, hole);
    }

    bool isHole() const { return hole_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    // Shows the letter; nothing and two spaces are ignored.
    void setLetter(const std::string& letter);
    bool isSet() const;
    std::string letter() const;

    // The cell's size, whatever the letter's or an animation's bounds.
    float width() const override { return w_; }
    float height() const override { return h_; }
    void setWidth(float w) override;
    void setHeight(float h) override;

    const eng::ObjectPtr& background() const { return bg_; }
    const std::shared_ptr<eng::Text>& letterText() const { return text_; }

private:
    void setBackgroundColor();
    bool hole_;
    bool selected_ = false;
    eng::ObjectPtr bg_;
    bool bgFilled_ = false;
    std::shared_ptr<eng::Text> text_;
};

using CrosswordTilePtr = std::shared_ptr<crosswordTile>;
