/*
 * Builds the countdown card with its two clock texts, two paragraphs and a tappable picture, then
 * returns it with a tick function. No timer runs here: the caller has to call the tick, which
 * takes one second off a shared count and rewrites both clock texts from it.
 */
#include "scenes/menus/countdownCard.h"
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include "calendar/date_time.h"
#include "content/stringUtils.h"
#include "engine/display/text_object.h"
#include "platform/colors.h"
#include "scenes/menus/menuWidgets.h"

namespace countdownCard {

namespace {

constexpr const char* kCardBlue = "#ff0163a2";
constexpr float kParagraphRoom = 146;  // the countdown card's paragraphs are 150 apart

}  // namespace

std::string countdownDays(double seconds) {
    return std::to_string(calendar::Span::fromSeconds(seconds).wholeDays()) + "  أيام";
}

std::string countdownTime(double seconds) { return calendar::Span::fromSeconds(seconds).format("%H:%M:%S"); }

Shown show(eng::Group& parent, double seconds, std::function<void()> onFirstPart, std::function<void()> onClose) {
    richDialog::Options o;
    o.parent = &parent;
    o.height = 600;
    o.nextText = "رائــع";
    o.dimmed = true;
    o.onClose = std::move(onClose);
    auto card = richDialog::create(o);
    // Children are placed from the card's centre, so the top edge lies at minus half the height
    // and the offsets below count down from there.
    const float top = -card->overallHeight() / 2, wrap = 0.8f * card->cardWidth();
    const eng::Color blue = colors::toRGB(kCardBlue);
    auto logo = card->add<eng::Image>("res/ui/nasmaLog2.png");
    logo->y = top + 120;
    auto text = [&](const std::string& s, float size, float at, float wrapAt) {
        auto t = menuWidgets::addText(*card, s, size, 0, top + at, wrapAt);
        t->setColor(blue);
        return t;
    };
    auto daysText = text("", 50, 240, 0);
    daysText->name = "countdown.days";
    auto timeText = text("", 42, 300, 0);
    timeText->name = "countdown.time";
    // The two paragraphs stand 150 apart: each is made to fit its place rather than run into the next,
    // then both take the smaller size, so that they read as one text.
    std::vector<std::shared_ptr<eng::Text>> paragraphs;
    // Starts at the full size and ends as the smallest size that either paragraph needed.
    float size = 35;
    for (auto [s, at] : {std::pair<const char*, float>{"بداية من ١ رمضان سيتم فتح اللغز الأول, وبعدها سيتم فتح لغز "
                                                       "جديد يومياً في الساعة السادسة مساءً",
                                                       450},
                         {"حالياً ننصحك بالتدرب على النسخة الأولى من اللعبة,اضغط للتحميل", 600}}) {
        auto t = text(s, 35, at, wrap);
        // The places are 600 - 450 = 150 apart, so a paragraph held to 146 leaves a gap of 4.
        stringUtils::fixTextSize(*t, 35, wrap, kParagraphRoom);
        size = std::min(size, t->style().size);
        paragraphs.push_back(t);
    }
    // A second pass is needed because the smallest size is known only after both are fitted: if
    // the first stays at 35 and the second shrinks to 30, the first is set to 30 here.
    for (auto& t : paragraphs)
        if (t->style().size != size) t->setFontSize(size);
    auto ad = card->add<eng::Image>("res/ui/ad_nasma3.png");
    ad->name = "countdown.firstPart";
    ad->y = top + 760;
    // The handler may be empty; the tap is reported as handled either way.
    ad->onTap = [onFirstPart = std::move(onFirstPart)](const eng::TapEvent&) {
        if (onFirstPart) onFirstPart();
        return true;
    };
    text("نسمة الجزء الأول", 28, 880, wrap);

    // Held by shared pointer so that copies of the tick function count down together instead of
    // each keeping its own number.
    auto left = std::make_shared<double>(seconds);
    // Weak, so that a tick kept by the caller doesn't keep the texts alive; once they are gone it
    // only lowers the count.
    std::weak_ptr<eng::Text> dw = daysText, tw = timeText;
    return {card, [left, dw, tw] {
                *left -= 1;
                if (auto d = dw.lock()) d->setText(countdownDays(*left));
                if (auto t = tw.lock()) t->setText(countdownTime(*left));
            }};
}

}  // namespace countdownCard
