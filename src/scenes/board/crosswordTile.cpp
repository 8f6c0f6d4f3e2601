/*
 * Draws one board cell as a background picture with a letter over it. A hole gets neither child,
 * so the methods test hole_ or the pointers before touching them. Letter and selection changes
 * both end in setBackgroundColor, which picks the tint and swaps the empty picture for the filled
 * one.
 */
#include "scenes/board/crosswordTile.h"
#include <map>
#include "engine/display/text_object.h"
#include "platform/colors.h"
#include "settings/app_settings.h"

crosswordTile::LetterAdjust crosswordTile::adjustOf(const std::string& letter) {
    static const std::map<std::string, LetterAdjust> table = {
        {"ر", {2, -3}}, {"د", {6, 3}}, {"ذ", {6, 3}}, {"ز", {2, -3}}, {"و", {2, -1}},
        {"ا", {4, 5}},  {"أ", {4, 5}}, {"ه", {3, 3}}, {"ة", {3, 3}},  {"ي", {0, -3}},
    };
    auto it = table.find(letter);
    return it == table.end() ? LetterAdjust{} : it->second;
}

crosswordTile::crosswordTile(float width, float height, bool hole) : hole_(hole) {
    w_ = width;
    h_ = height;
    name = hole ? "hole" : "tile";
    if (hole_) return;
    bg_ = add<eng::Image>(kEmptyImage, width, height);
    text_ = add<eng::Text>("", app_settings::getString(app_settings::lettersFont), kLetterSize);
    text_->y = kLetterY;
    text_->setColor(colors::whiteRgb);
    setBackgroundColor();
}

void crosswordTile::setWidth(float w) {
    w_ = w;
    if (bg_) bg_->setWidth(w);
}

void crosswordTile::setHeight(float h) {
    h_ = h;
    if (bg_) bg_->setHeight(h);
}

void crosswordTile::setSelected(bool selected) {
    if (hole_) return;
    selected_ = selected;
    setBackgroundColor();
}

void crosswordTile::setLetter(const std::string& letter) {
    if (hole_ || letter.empty() || letter == "  ") return;
    LetterAdjust adj = adjustOf(letter);
    text_->setText(letter);
    // Both values start from the constants, so adjustments do not add up over repeated calls: for
    // "ا" the size is 47 + 4 = 51 and y is -6 + 5 = -1.
    text_->setFontSize(kLetterSize + adj.size);
    text_->y = kLetterY + adj.y;
    setBackgroundColor();
}

bool crosswordTile::isSet() const { return text_ && !text_->text().empty() && text_->text() != "  "; }

std::string crosswordTile::letter() const { return isSet() ? text_->text() : ""; }

void crosswordTile::setBackgroundColor() {
    // Selection wins over filling: a letter set on a selected tile gets its filled picture when
    // the tile is deselected, as this return skips the swap.
    if (selected_) {
        bg_->tint = colors::toRGB(kSelectedTint);
        return;
    }
    // bgFilled_ limits the swap to once per tile; later letters change just the text.
    if (isSet() && !bgFilled_) {
        // The filled picture replaces the empty one, behind the letter.
        auto filled = std::make_shared<eng::Image>(kFilledImage, w_, h_);
        remove(bg_.get());
        insertAt(0, filled);
        bg_ = filled;
        bgFilled_ = true;
    }
    bg_->tint = colors::toRGB(kPlainTint);
}
