#include "scenes/menus/privacyDialog.h"
#include "config/app_configuration.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "navigation/sceneRegistry.h"
#include "platform/comm_device.h"
#include "privacy/consent.h"
#include "privacy/trackingPrompt.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/popup.h"
#include "social/privacyNotice.h"

namespace privacyDialog {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;

constexpr float kCardWidth = 534, kCardHeight = 780;
constexpr float kTrackW = 110, kTrackH = 56;
const eng::Color kOnColour{0.2f, 0.7f, 0.45f, 1}, kOffColour{0.55f, 0.58f, 0.66f, 1};

[[maybe_unused]] const bool registered = navigation::addScene(kOverlay, make);

float below(float d) { return d - kCardHeight / 2; }

PrivacyOverlay*& shownView() {
    static PrivacyOverlay* v = nullptr;
    return v;
}

[[maybe_unused]] const bool dumped = (eng::Automation::instance().addDumpField("privacyView",
                                                                             []() -> nlohmann::json {
                                                                                 auto* v = shownView();
                                                                                 return v ? v->dump() : nullptr;
                                                                             }),
                                      true);

}  // namespace

void askIfNeeded() {
    if (!comm_device::facts().isiOS) {
        if (!privacy::asked()) ask();
        return;
    }
    // The system's question comes first; a refusal there keeps the ads non-personalised
    // whatever the game's own question gets.
    trackingPrompt::askIfNeeded([] {
        if (!privacy::asked()) ask();
    });
}

void ask() {
    popup::Params p;
    p.title = kTitle;
    p.text = kText;
    p.positiveText = kAgree;
    p.negativeText = kSettings;
    p.closeable = false;  // an answer is needed: the ads wait for it
    p.onComplete = [](const std::string& button, const eng::TouchEvent&) {
        if (button == popup::kPositive) privacy::answer(true, true);
        else openSettings(true);
    };
    popup::show(std::move(p));
}

void openSettings(bool firstStart) {
    eng::SceneOptions o;
    o.isModal = true;
    o.params = {{"firstStart", firstStart}};
    eng::engine().scenes().showOverlay(kOverlay, o);
}

PrivacyOverlay::~PrivacyOverlay() {
    if (shownView() == this) shownView() = nullptr;
}

void PrivacyOverlay::create(const nlohmann::json& params) {
    shownView() = this;
    firstStart_ = params.is_object() && params.value("firstStart", false);
    // At the first start nothing is switched on for the player: the switches start off.
    ads_.on = !firstStart_ && privacy::personalisedAdsChosen();
    analytics_.on = !firstStart_ && privacy::analyticsChosen();

    eng::Group& c = makeCard(screenWidth() / 2, screenHeight() / 2);
    c.name = "privacy.card";
    c.add<eng::Image>("res/ui/dialog_big_mid1px.png", kCardWidth, kCardHeight);
    auto top = c.add<eng::Image>("res/ui/dialog_settings_top.png");
    top->y = below(0);
    addText(c, kTitle, 52, 0, below(0));

    addSwitch(ads_, "privacy.ads", "إعلانات مخصصة", "بدونها تبقى الإعلانات، لكنها لا تعتمد على اهتماماتك", 150);
    addSwitch(analytics_, "privacy.analytics", "إحصاءات اللعب", "مجهولة الهوية، لتحسين اللعبة فقط", 330);
    if (privacy::tracking() == privacy::Tracking::denied) {
        auto note = addText(c, "رفضتَ التتبع في جهازك، فتبقى الإعلانات غير مخصصة", 26, 0, below(450), 460);
        note->name = "privacy.trackingNote";
        note->setColor({1, 0.85f, 0.6f, 1});
    }

    auto notice = addText(c, cfg::getString(cfg::privacyText), 35, 0, below(540));
    notice->name = "privacy.notice";
    notice->onTap = [](const eng::TapEvent&) {
        privacyNotice::open();
        return true;
    };

    auto saveButton = addButton(c, "res/ui/settings_button.png", "res/ui/settings_button_down.png", 0, 0, 0,
                                below(660), [this] { save(); });
    saveButton->name = "privacy.save";
    saveButton->add<eng::Text>("حفظ", menuFonts::font(), 50);

    auto bottom = c.add<eng::Image>("res/ui/dialog_settings_bott.png");
    bottom->y = below(kCardHeight);
    if (!firstStart_) {
        auto closeButton =
            addButton(c, "res/ui/settings_close.png", "", 0, 0, 217, below(0), [this] { close(kCloseMs); });
        closeButton->name = "privacy.close";
    }
}

void PrivacyOverlay::addSwitch(Switch& s, const std::string& name, const std::string& label,
                               const std::string& detail, float at) {
    eng::Group& c = card();
    addText(c, label, 44, 60, below(at));
    auto d = addText(c, detail, 26, 0, below(at + 70), 460);
    d->alpha = 0.85f;
    auto sw = c.add<eng::Group>();
    sw->name = name;
    sw->setPosition(-170, below(at));
    s.track = sw->add<eng::Rect>(kTrackW, kTrackH, kTrackH / 2);
    s.track->hitTestable = true;
    s.knob = sw->add<eng::Group>();
    auto disc = s.knob->add<eng::Circle>(kTrackH / 2 - 5);
    disc->fill = {1, 1, 1, 1};
    Switch* target = &s;
    makePressable(
        *sw, [](bool) {},
        [this, target] {
            target->on = !target->on;
            show(*target);
        });
    show(s);
}

void PrivacyOverlay::show(Switch& s) {
    s.track->fill = s.on ? kOnColour : kOffColour;
    // On is to the left: the start of the line in a right-to-left screen is its right end.
    s.knob->x = (s.on ? -1.f : 1.f) * (kTrackW / 2 - kTrackH / 2);
}

void PrivacyOverlay::save() {
    privacy::answer(ads_.on, analytics_.on);
    close(kCloseMs);
}

bool PrivacyOverlay::onBack() {
    if (!firstStart_) return menuOverlay::onBack();
    // The question is still open: Back leads back to it, with nothing stored.
    close(kBackMs);
    eng::engine().timers().after(kBackMs + 50, [] {
        if (!privacy::asked()) ask();
    });
    return true;
}

nlohmann::json PrivacyOverlay::dump() const {
    return {{"firstStart", firstStart_},
            {"personalisedAds", ads_.on},
            {"analytics", analytics_.on},
            {"trackingNote", privacy::tracking() == privacy::Tracking::denied}};
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<PrivacyOverlay>(); }

}  // namespace privacyDialog
