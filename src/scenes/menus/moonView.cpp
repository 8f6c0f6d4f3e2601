/*
 * Draws the moon for a day from fifteen phase pictures, using each for a waxing day and, turned
 * over, for a waning one. create() stacks the optional dark disc and the phase picture in one
 * group and rotates the group, so both turn together.
 */
#include "scenes/menus/moonView.h"
#include "platform/colors.h"

namespace moonView {

namespace {
// A colour text from outside that is no colour leaves the picture as drawn.
void tintWith(eng::DisplayObject& o, const std::optional<std::string>& color) {
    if (!color) return;
    if (auto c = colors::parse(*color)) o.tint = *c;
}
}  // namespace

// Mirrors the month around its middle: day 16 gives 15 and day 30 gives 1, while 0 and 31 both
// give 0, which phaseImage() rejects.
int phaseIndex(int day) { return day <= 15 ? day : 31 - day; }

std::string phaseImage(int day) {
    int k = phaseIndex(day);
    if (k < 1 || k > 15) return "";
    return "res/ui/moon/moon_day" + std::to_string(k) + ".png";
}

float rotationOf(int day) { return day > 15 ? 180.f : 5.f; }

eng::GroupPtr create(eng::Group& parent, const Options& options) {
    auto g = parent.add<eng::Group>();
    g->name = "moon";
    if (options.darkColor) {
        auto disc = g->add<eng::Image>(kFullMoon);
        disc->name = "moon.disc";
        tintWith(*disc, options.darkColor);
    }
    std::string phase = phaseImage(options.day);
    // A day without a phase picture still returns a valid group, with the disc alone or empty.
    if (!phase.empty()) {
        auto lit = g->add<eng::Image>(phase);
        lit->name = "moon.phase";
        tintWith(*lit, options.fillColor);
    }
    g->rotation = rotationOf(options.day);
    return g;
}

}  // namespace moonView
