/*
 * Maps a clue's kind to the icon, label and action of its hint button, and builds the button from
 * that choice. left() is the same for every clue, while right() depends on the picture kind first
 * and on the split flag after that. make() only lays out and draws; the Action in the Choice is
 * left for the caller to carry out.
 */
#include "scenes/puzzle/hintButtons.h"
#include <cmath>
#include "content/stringUtils.h"
#include "engine/display/text_object.h"
#include "scenes/puzzle/letterHints.h"
#include "scenes/puzzle/pictureHints.h"

namespace hintButtons {

Choice left() { return {"res/ui/hint-reveal.png", "اكشف حرف", Action::reveal}; }

Choice right(const clue& c) {
    switch (pictureKindOf(c)) {
        case PictureKind::camera: return {"res/ui/hint-shutter.png", "وسّع العدسة", Action::shutter};
        case PictureKind::doubled:
            return {"res/ui/hint-sec-img.png", c.isEqu() ? "حل المعادلة" : "كشف الصورة", Action::doubleImg};
        case PictureKind::flag: return {"res/ui/hint-color.png", "لوّن العلم", Action::colour};
        case PictureKind::map: return {"res/ui/hint-map.png", "اكشف المنطقة", Action::radar};
        case PictureKind::shadow: return {"res/ui/hint-light.png", "أضف إضاءة", Action::addLight};
        case PictureKind::plain: return {"res/ui/hint-erase.png", "احذف حرف", Action::remove};
        case PictureKind::text: break;
    }
    // Text clues leave the switch and are decided here.
    if (c.isSplit()) return {"res/ui/hint-tell.png", "أخبرني المزيد", Action::tellMore};
    return {"res/ui/hint-erase.png", "احذف حرف", Action::remove};
}

float width(float questionWidth) { return questionWidth / 2; }
// Keeps a 302 by 102 shape, rounded up: a 604 wide question gives 302 by 102.
float height(float questionWidth) { return std::ceil(width(questionWidth) * 102.f / 302.f); }

ImageButtonPtr make(bool rightSide, float w, float h, const Choice& choice, const std::string& font) {
    auto b = imageButton::create(rightSide ? "res/ui/Hint-R.png" : "res/ui/Hint-L.png",
                                 rightSide ? "res/ui/Hint-used-R.png" : "res/ui/Hint-used-L.png", w, h);
    const float iconSide = 0.6f * h;
    auto icon = b->add<eng::Image>(choice.icon, iconSide, iconSide);
    // The icon is centred in a square of side h at the right end, and the label in the w - h left
    // over. At 302 by 102 the icon sits at x 100 and the label at -51 with 200 of room.
    icon->x = w / 2 - h / 2;
    icon->tint = {0.9f, 0.9f, 0.9f, 1};
    auto label = b->setLabel(choice.label, font, kLabelSize);
    label->x = -h / 2;
    stringUtils::fixTextSize(*label, kLabelMaxSize, w - h, 0.75f * h);
    return b;
}

}  // namespace hintButtons
