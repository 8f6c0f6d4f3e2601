/*
 * Draws one letter over a background chosen at construction, with a flash image that stays
 * transparent until an answer is judged. Letter size and position both come from adjustOf, in the
 * constructor and in setLetter alike, so a changed letter is placed as a new one would be.
 */
#include "scenes/puzzle/letterTile.h"
#include <map>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "platform/colors.h"
#include "scenes/menus/menuFonts.h"

// The values are added to kLetterSize and kLetterY: {6, 3} gives size 72 at y -5. A letter not in
// the table gets zeros.
letterTile::LetterAdjust letterTile::adjustOf(const std::string& letter) {
    static const std::map<std::string, LetterAdjust> table = {
        {"ر", {3, 0}}, {"د", {6, 3}}, {"ذ", {6, 3}}, {"ز", {2, 0}}, {"و", {3, 0}},
        {"ا", {4, 5}}, {"أ", {4, 5}}, {"ه", {3, 3}}, {"ة", {3, 3}}, {"ي", {0, -3}},
    };
    auto it = table.find(letter);
    return it == table.end() ? LetterAdjust{} : it->second;
}

letterTile::letterTile(const std::string& letter, float width, float height, bool isFixed)
    : fixed(isFixed), letter_(letter), baseW_(width), baseH_(height), looksFixed_(isFixed) {
    bg_ = add<eng::Image>(isFixed ? kFixedImage : kImage, width, height);
    flash_ = add<eng::Image>(kFlashImage, width, height);
    flash_->alpha = 0;
    LetterAdjust a = adjustOf(letter);
    text_ = add<eng::Text>(letter, menuFonts::lettersFont(), kLetterSize + a.size);
    text_->y = kLetterY + a.y;
    setTextColor(isFixed ? colors::darkBlue : "#ffffffff");
}

void letterTile::setLetter(const std::string& letter) {
    letter_ = letter;
    LetterAdjust a = adjustOf(letter);
    text_->setText(letter);
    text_->setFontSize(kLetterSize + a.size);
    text_->y = kLetterY + a.y;
}

void letterTile::setTextColor(const std::string& colour) {
    if (auto c = colors::parse(colour)) text_->setColor(*c);
}

void letterTile::wrongAnimate() { flashAnimate(colors::red); }
void letterTile::correctAnimate() { flashAnimate(kCorrectColour); }

void letterTile::flashAnimate(const std::string& colour) {
    auto& tr = eng::engine().transitions();
    // Drops both halves of an earlier flash, whose delayed fade-out could otherwise cut this one
    // short.
    tr.cancelObject(flash_.get());
    if (auto c = colors::parse(colour)) flash_->setFillColor(*c);
    eng::TweenProps in;
    in.alpha = 1;
    eng::TweenOptions o;
    o.time = kFlashInMs;
    o.easing = eng::easing::inOutSine;
    tr.to(flash_, in, o);
    eng::TweenProps out;
    out.alpha = 0;
    o.time = kFlashOutMs;
    // Both tweens start counting now: the flash is full at 300 ms, holds until 400 and is gone at
    // 600.
    o.delay = kFlashOutDelayMs;
    tr.to(flash_, out, o);
}

void letterTile::setWidth(float w) {
    // The scale is taken from the original width, so repeated calls do not add up: with a base of
    // 100, setting 50 gives 0.5 whatever the scale was. Sizes of zero or less are ignored.
    if (baseW_ > 0 && w > 0) xScale = w / baseW_;
}

void letterTile::setHeight(float h) {
    if (baseH_ > 0 && h > 0) yScale = h / baseH_;
}
