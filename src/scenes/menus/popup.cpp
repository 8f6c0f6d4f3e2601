/*
 * Shows a modal message box and tells the caller which button ended it. show() parks the Params in
 * pending() and opens the overlay scene, whose create() takes them from there, or reads them from
 * JSON when nothing is parked. build() then lays out the shade, the frame, the texts and the
 * buttons around the box's centre. The popup ends through answer(), which schedules onComplete, or
 * through onBack(), which does not call it; answered_ lets only the first of them act.
 */
#include "scenes/menus/popup.h"
#include <algorithm>
#include <cmath>
#include "content/stringUtils.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/colors.h"
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuFonts.h"

namespace popup {
namespace {

constexpr const char* kTopImage = "res/ui/dialog_big_top.png";
constexpr const char* kMidImage = "res/ui/dialog_big_mid1px.png";
constexpr const char* kBottomImage = "res/ui/dialog_big_bott.png";
constexpr float kBandHeight = kWidth * 85.f / 762.f * 1.2f;  // about 82.7
constexpr float kCornerRadius = 20;
// The band's sparkles stand this far in from each end: a title keeps between them.
constexpr float kSparkleRoom = 60;
constexpr const char* kDumpField = "popup";

// What show() hands to the overlay it opens; the overlay takes it when it is built.
std::optional<Params>& pending() {
    // The overlay's own params are JSON and cannot carry onComplete or the elements, so the full
    // Params travel through this slot.
    static std::optional<Params> p;
    return p;
}

// The part of Params that is handed over as the overlay's JSON. Optional fields that are not set
// are left out rather than written as null.
nlohmann::json summary(const Params& p) {
    nlohmann::json j = nlohmann::json::object();
    if (p.title) j["title"] = *p.title;
    if (p.text) j["text"] = *p.text;
    if (p.positiveText) j["positiveText"] = *p.positiveText;
    if (p.negativeText) j["negativeText"] = *p.negativeText;
    j["closeable"] = p.closeable;
    return j;
}

class PopupScene;
// The popup on screen; one that is still fading out has given way to the next.
PopupScene* shownPopup = nullptr;

class PopupScene : public eng::Scene {
public:
    // Both this and destroy() call forget(); whichever comes second finds shownPopup changed and
    // returns.
    ~PopupScene() override { forget(); }

    void create(const nlohmann::json& json) override {
        if (pending()) {
            params_ = std::move(*pending());
            // Moving the value out leaves the optional engaged. Without the reset, the next popup
            // opened by name would take these emptied Params instead of its JSON.
            pending().reset();
        } else {
            params_ = fromJson(json);
        }
        build();
        // Takes the dump field over from an older popup that may still be fading out.
        shownPopup = this;
        eng::Automation::instance().addDumpField(kDumpField, [] {
            return shownPopup ? shownPopup->dump() : nlohmann::json(nullptr);
        });
        if (params_.sound) Sounds::play(*params_.sound);
    }

    void willShow(const nlohmann::json&) override {
        // The handler captures this, so willHide() has to clear it before the scene goes.
        navigation::backNavigation().overlayOnBack = [this] { return onBack(); };
    }

    void willHide() override { navigation::backNavigation().overlayOnBack = nullptr; }

    void destroy() override { forget(); }

private:
    // Acts only for the popup last shown: if B opens while A fades, A's destruction must not
    // remove the field that now reports B.
    void forget() {
        if (shownPopup != this) return;
        shownPopup = nullptr;
        eng::Automation::instance().removeDumpField(kDumpField);
    }

    void build() {
        auto& e = eng::engine();
        const float cw = e.contentWidth(), ch = e.contentHeight();
        // Settled before anything is placed, as the positions below are derived from it. In the
        // box's coordinates the top edge is -height_ / 2 and the bottom edge height_ / 2.
        height_ = boxHeight(params_);

        // Nothing behind the popup reacts while it is up.
        eng::RectF screen = e.screenInContent();
        auto shade = view().add<eng::Rect>(screen.w, screen.h);
        shade->setAnchor(0, 0);
        // The shade starts at the screen's own corner, which need not be the content's 0, 0.
        shade->setPosition(screen.x, screen.y);
        shade->fill = {0, 0, 0, 0.6f};
        shade->onTouch = [](const eng::TouchEvent&) { return true; };
        shade->onTap = [](const eng::TapEvent&) { return true; };

        box_ = view().add<eng::Group>();
        // Works out to ch / 2: the box is centred whatever its height.
        box_->setPosition(cw / 2, (ch - height_) / 2 + height_ / 2);
        auto base = box_->add<eng::Rect>(kWidth, height_, kCornerRadius);
        base->fill = colors::toRGB(colors::darkBlue);
        const float top = -height_ / 2;
        // Fills the box below the band, about 353.3 at the minimum height of 436. The floor of 1
        // keeps the size positive when newHeight is smaller than the band.
        auto mid = box_->add<eng::Image>(kMidImage, kWidth, std::max(1.f, height_ - kBandHeight));
        mid->y = top + kBandHeight + mid->height() / 2;
        auto band = box_->add<eng::Image>(kTopImage, kWidth, kBandHeight);
        band->y = top + kBandHeight / 2;
        // The frame closes under the buttons with the dialogs' own bottom cap, its rails running on.
        auto cap = box_->add<eng::Image>(kBottomImage, kWidth, kWidth * 40.f / 762.f);
        // The cap hangs below the box and overlaps its edge by one unit, so the frame reaches
        // about 31 units beyond height_.
        cap->y = height_ / 2 + cap->height() / 2 - 1;

        for (auto& el : params_.elements)
            if (el) box_->insert(el);
        if (params_.title) {
            title_ = box_->add<eng::Text>(*params_.title, menuFonts::font(), kTitleSize);
            title_->y = top + kBandHeight / 2 + 2;
            const float room = kWidth - 2 * kSparkleRoom;
            // Titles wider than 618 - 2 × 60 = 498 are fitted to that room; shorter ones keep
            // their size.
            if (title_->width() > room) stringUtils::fixTextSize(*title_, kTitleSize, room, kBandHeight);
        }
        if (params_.text) text_ = box_->add<eng::Text>(*params_.text, menuFonts::font(), kTextSize, kTextWidth);

        auto specs = buttonsOf(params_);
        const int n = int(specs.size());
        for (int i = 0; i < n; ++i) {
            const ButtonSpec& spec = specs[size_t(i)];
            auto b = box_->add<imageButton>(spec.images.first, spec.images.second);
            // columnCentre() counts from the left edge, so half the width is taken off. Two
            // buttons stand at x = -154.5 and 154.5, a single one at 0.
            b->setPosition(-kWidth / 2 + columnCentre(i, n), height_ / 2 - kButtonsUp);
            b->name = spec.id;
            if (spec.label) b->setLabel(*spec.label, menuFonts::font(), params_.buttonTextSize);
            b->onPress = [] { Sounds::play(Sounds::tap); };
            // The release handler is stored in the button itself; a strong pointer there would
            // keep the button alive for good.
            std::weak_ptr<imageButton> wb = b;
            std::string id = spec.id;
            b->onRelease = [this, wb, id](const eng::TouchEvent& ev) { answer(id, wb.lock(), ev); };
            buttons_.push_back(b);
        }

        box_->setScale(0.1f);
        eng::TweenProps grow;
        grow.xScale = 1;
        grow.yScale = 1;
        eng::TweenOptions o;
        o.time = kGrowMs;
        e.transitions().to(box_, grow, o);
    }

    // Ends the popup with a button's id. The fade of 100 ms starts at once, and onComplete follows
    // from a timer 200 ms after the release.
    void answer(const std::string& id, const ImageButtonPtr& button, const eng::TouchEvent& ev) {
        // A further release during the fade, on either button, is ignored, so onComplete runs at
        // most once.
        if (answered_) return;
        answered_ = true;
        if (button) button->setScale(0.95f);
        eng::logDebug("", "buttonClicked " + nlohmann::json(id).dump());
        auto done = params_.onComplete;  // the overlay is gone by the time it is called
        auto& e = eng::engine();
        e.scenes().hideOverlay("fade", kAnswerFadeMs);
        eng::TouchEvent release = ev;
        release.target = nullptr;  // the button is gone by then
        // The timer captures copies and not this, because the scene may be destroyed before it
        // fires.
        if (done) e.timers().after(kAnswerDelayMs, [done, id, release] { done(id, release); });
    }

    // Closes without calling onComplete. Returns true even when the popup stays open because
    // closeable is false.
    bool onBack() {
        if (params_.closeable && !answered_) {
            answered_ = true;
            eng::logDebug("", "close overlay");
            eng::engine().scenes().hideOverlay("fade", kBackFadeMs);
        }
        return true;
    }

public:
    nlohmann::json dump() const {
        nlohmann::json j = {{"title", params_.title.value_or("")},
                            {"text", params_.text.value_or("")},
                            {"height", height_},
                            {"closeable", params_.closeable}};
        nlohmann::json bs = nlohmann::json::array();
        for (auto& b : buttons_) {
            // Converted at the moment of the dump, so while the box is still growing the centres
            // lie nearer its middle than they will at the end.
            eng::Vec2 c = b->localToContent(0, 0);
            bs.push_back({{"id", b->name},
                          {"label", b->label() ? b->label()->text() : ""},
                          {"centre", {std::round(c.x * 10) / 10, std::round(c.y * 10) / 10}}});
        }
        j["buttons"] = bs;
        return j;
    }

private:
    Params params_;
    float height_ = kMinHeight;
    eng::GroupPtr box_;
    std::shared_ptr<eng::Text> title_, text_;
    std::vector<ImageButtonPtr> buttons_;
    bool answered_ = false;
};

// Static initialisation registers the scene, so that showOverlay() can open it by name.
const bool registered = navigation::addScene(kSceneName, [] { return std::make_unique<PopupScene>(); });

}  // namespace

// A label or pictures alone are enough for a button: missing pictures fall back to the defaults, a
// missing label leaves it without text. The negative one, pushed first, gets the left column.
std::vector<ButtonSpec> buttonsOf(const Params& p) {
    std::vector<ButtonSpec> out;
    if (p.negativeText || p.negativeImage)
        out.push_back({kNegative, p.negativeText, p.negativeImage.value_or(kNegativeImages)});
    if (p.positiveText || p.positiveImage)
        out.push_back({kPositive, p.positiveText, p.positiveImage.value_or(kPositiveImages)});
    return out;
}

// Three columns would have their centres at 103, 309 and 515. An n of zero or less gives the
// middle, 309, and avoids the division.
float columnCentre(int i, int n) {
    if (n <= 0) return kWidth / 2;
    return kWidth / float(n) * float(i) + kWidth / (2.f * float(n));
}

// Measures a temporary text with the font, size and wrap width that build() uses; change both
// together, or the box will not fit its text.
float textHeight(const std::string& text) {
    eng::Text t(text, menuFonts::font(), kTextSize, kTextWidth, eng::text::Align::Center);
    return t.height();
}

// A text takes precedence over newHeight. A text 150 high needs 375 and gets 436; one 300 high
// gets 525. Without a text, a finite, positive newHeight is used as it is, even below 436.
float boxHeight(const Params& p) {
    if (p.text) return std::max(kMinHeight, textHeight(*p.text) + kTextRoom);
    if (p.newHeight && std::isfinite(*p.newHeight) && *p.newHeight > 0) return *p.newHeight;
    return kMinHeight;
}

void show(Params params) {
    // Taken before the move below empties params.
    nlohmann::json shown = summary(params);
    pending() = std::move(params);
    eng::SceneOptions o;
    o.effect = "fade";
    o.time = kShowFadeMs;
    o.params = shown;
    o.isModal = true;
    // If the overlay does not open, the slot is cleared, or a later popup opened by name would
    // show these Params.
    if (!eng::engine().scenes().showOverlay(kSceneName, o)) pending().reset();
}

// Starts from the defaults and takes a field only when it has the expected type, so a wrong type
// leaves the default in place.
Params fromJson(const nlohmann::json& j) {
    Params p;
    if (!j.is_object()) return p;
    auto text = [&](const char* k) -> std::optional<std::string> {
        if (j.contains(k) && j[k].is_string()) return j[k].get<std::string>();
        return std::nullopt;
    };
    p.title = text("title");
    p.text = text("text");
    p.positiveText = text("positiveText");
    p.negativeText = text("negativeText");
    if (j.contains("newHeight") && j["newHeight"].is_number()) p.newHeight = j["newHeight"].get<float>();
    if (j.contains("buttonTextSize") && j["buttonTextSize"].is_number())
        p.buttonTextSize = j["buttonTextSize"].get<float>();
    if (j.contains("closeable") && j["closeable"].is_boolean()) p.closeable = j["closeable"].get<bool>();
    // A string names another sound file and false means silence; other values, true included, keep
    // the default sound.
    if (j.contains("sound")) {
        if (j["sound"].is_string()) p.sound = j["sound"].get<std::string>();
        else if (j["sound"] == false) p.sound.reset();
    }
    return p;
}

}  // namespace popup
