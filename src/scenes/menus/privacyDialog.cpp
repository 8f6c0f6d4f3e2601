/*
 * Asks for the player's privacy choices and lets them be changed later. ask() shows a popup whose
 * positive button accepts both choices at once, while the other opens PrivacyOverlay, a wrapper
 * around Card; install() puts the same Card behind a settings row. A Card works on its own copies
 * of the two choices, and only save() passes them to privacy::answer(). Every way out goes through
 * Card::close(), whose callback tells the owner to let go or to ask again.
 */
#include "scenes/menus/privacyDialog.h"
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/comm_device.h"
#include "privacy/consent.h"
#include "privacy/trackingPrompt.h"
#include "scenes/menus/frontCard.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuOverlay.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/popup.h"
#include "scenes/menus/settingsMore.h"
#include "social/privacyNotice.h"

namespace privacyDialog {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;

constexpr float kCardHeight = 780;
constexpr float kTrackW = 110, kTrackH = 56;
const eng::Color kOnColour{0.2f, 0.7f, 0.45f, 1}, kOffColour{0.55f, 0.58f, 0.66f, 1};

// The card opened from the settings' second card, kept while it is up.
std::shared_ptr<Card>& rowCard() {
    static std::shared_ptr<Card> c;
    return c;
}

// The card on screen, for the dump (one at a time).
Card*& shown() {
    // Does not own the card. Card::open() sets it, and close() and the destructor clear it, so the
    // dump never reads a destroyed card.
    static Card* c = nullptr;
    return c;
}

[[maybe_unused]] const bool registered = navigation::addScene(kOverlay, make);

}  // namespace

void install() {
    // The static initialiser runs both registrations, in order, on the first call only; later
    // calls to install() add nothing.
    static const bool once =
        (eng::Automation::instance().addDumpField("privacyView",
                                                  []() -> nlohmann::json {
                                                      return shown() ? shown()->dump() : nullptr;
                                                  }),
         settingsMore::addRow({40, "settings.privacy.open", kTitle, "res/ui/settings_icon_privacy.png", [](settingsMore::Host& host) {
                                   rowCard() = Card::open(host.front(), false, [&host] {
                                       host.setOnBack(nullptr);
                                       rowCard().reset();
                                   });
                                   host.setOnBack([] {
                                       // The local copy keeps the card alive through close(),
                                       // whose callback resets rowCard().
                                       if (auto c = rowCard()) c->close();
                                       return true;
                                   });
                               }}));
    (void)once;
}

void askIfNeeded() {
    // Outside iOS no system question comes first, so the game's own is asked directly.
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
        if (button == popup::kPositive) {
            privacy::answer(true, true);
            return;
        }
        // Nothing is stored on this path; the answer comes from the card's save(), or the question
        // returns when the card closes without one.
        eng::SceneOptions o;
        o.isModal = true;
        eng::engine().scenes().showOverlay(kOverlay, o);
    };
    popup::show(std::move(p));
}

// The caller must hold the result for as long as the card is up: shown() does not own it, and the
// card's handlers capture a plain this.
std::shared_ptr<Card> Card::open(eng::Group& parent, bool firstStart, std::function<void()> onClosed) {
    auto c = std::shared_ptr<Card>(new Card());
    // Everything build() reads is set before it runs: firstStart_ decides on the close button, and
    // the on flags set how the switches are first drawn.
    c->firstStart_ = firstStart;
    c->onClosed_ = std::move(onClosed);
    // At the first start nothing is switched on for the player: the switches start off.
    c->ads_.on = !firstStart && privacy::personalisedAdsChosen();
    c->analytics_.on = !firstStart && privacy::analyticsChosen();
    c->build(parent);
    shown() = c.get();
    return c;
}

Card::~Card() {
    // Compared first, because another card may have been opened since and must stay registered.
    if (shown() == this) shown() = nullptr;
}

void Card::build(eng::Group& parent) {
    frame_ = std::make_unique<frontCard>(parent, kCardHeight, kTitle, "privacy.view");
    eng::Group& c = frame_->card();
    auto below = [this](float d) { return frame_->below(d); };

    addSwitch(ads_, "privacy.ads", "إعلانات مخصصة", "بدونها تبقى الإعلانات،\nلكنها لا تُختار على اهتماماتك", 145);
    addSwitch(analytics_, "privacy.analytics", "إحصاءات اللعب", "مجهولة الهوية،\nلتحسين اللعبة فقط", 315);
    if (privacy::tracking() == privacy::Tracking::denied) {
        auto note = addLines(c, "رفضتَ التتبع في جهازك،\nفتبقى الإعلانات غير مخصصة", 28, 0, below(470));
        note->name = "privacy.trackingNote";
        // The cast relies on every child of the group being a Text.
        for (auto& line : note->children()) static_cast<eng::Text&>(*line).setColor({1, 0.85f, 0.6f, 1});
    }

    auto notice = addText(c, cfg::getString(cfg::privacyText), 35, 0, below(565));
    notice->name = "privacy.notice";
    notice->onTap = [](const eng::TapEvent&) {
        privacyNotice::open();
        return true;
    };

    auto saveButton = addButton(c, "res/ui/ok-Rectangle-1.png", "res/ui/ok-Rectangle-2.png", 400, 66, 0, below(670),
                                [this] { save(); });
    saveButton->name = "privacy.save";
    saveButton->add<eng::Text>("حفظ", menuFonts::font(), 50);
    if (!firstStart_) frame_->addClose("privacy.close", [this] { close(); });
}

// The detail text sits 75 below the label, so a switch at 145 has its detail at 220. s must be a
// member of this card, because the tap handler keeps a pointer to it.
void Card::addSwitch(Switch& s, const std::string& name, const std::string& label, const std::string& detail,
                     float at) {
    eng::Group& c = frame_->card();
    auto below = [this](float d) { return frame_->below(d); };
    addText(c, label, 44, 60, below(at));
    auto d = addLines(c, detail, 28, 0, below(at + 75));
    d->alpha = 0.85f;
    auto sw = c.add<eng::Group>();
    sw->name = name;
    sw->setPosition(-170, below(at));
    s.track = sw->add<eng::Rect>(kTrackW, kTrackH, kTrackH / 2);
    s.track->hitTestable = true;
    s.knob = sw->add<eng::Group>();
    // The radius is 23 in a track 56 high, which leaves a rim of 5 around the knob.
    s.knob->add<eng::Circle>(kTrackH / 2 - 5)->fill = {1, 1, 1, 1};
    Switch* target = &s;
    makePressable(
        *sw, [](bool) {},
        [target] {
            target->on = !target->on;
            show(*target);
        });
    show(s);
}

// The knob's centre stops half a track height from either end: 55 - 28 puts it at x = -27 when on
// and 27 when off.
void Card::show(Switch& s) {
    s.track->fill = s.on ? kOnColour : kOffColour;
    // On is to the left: the end of a right-to-left line.
    s.knob->x = (s.on ? -1.f : 1.f) * (kTrackW / 2 - kTrackH / 2);
}

void Card::save() {
    if (closing_) return;
    // Stored before closing, because the overlay's callback checks privacy::asked() inside close()
    // and would otherwise bring the question back.
    privacy::answer(ads_.on, analytics_.on);
    close();
}

void Card::close() {
    if (closing_) return;
    // Set before anything else, so a second tap or a call from within the callback returns at once
    // and onClosed_ runs only once.
    closing_ = true;
    if (shown() == this) shown() = nullptr;
    if (frame_) frame_->remove();
    // Moved to a local because the callback may drop the last reference to this card, as the
    // settings row's does. No member may be touched after done().
    auto done = std::move(onClosed_);
    onClosed_ = nullptr;
    if (done) done();
}

nlohmann::json Card::dump() const {
    // Gives the switches as they stand on screen, including changes not yet saved.
    return {{"firstStart", firstStart_},
            {"personalisedAds", ads_.on},
            {"analytics", analytics_.on},
            {"trackingNote", privacy::tracking() == privacy::Tracking::denied}};
}

void PrivacyOverlay::create(const nlohmann::json&) {
    card_ = Card::open(view(), true, [] {
        // Saved, or Back: either way the overlay goes; without an answer the question comes back.
        eng::engine().scenes().hideOverlay("fade", menuOverlay::kCloseMs);
        // Checked now and again after the fade: the delay lets the overlay go first, and an answer
        // given meanwhile makes the question needless.
        if (!privacy::asked())
            eng::engine().timers().after(menuOverlay::kCloseMs + 50, [] {
                if (!privacy::asked()) ask();
            });
    });
}

void PrivacyOverlay::didShow(const nlohmann::json&) {
    navigation::backNavigation().overlayOnBack = [this] {
        if (card_) card_->close();
        return true;
    };
}

// The handler captures this, so it must be gone before the overlay is.
void PrivacyOverlay::willHide() { navigation::backNavigation().overlayOnBack = nullptr; }

std::unique_ptr<eng::Scene> make() { return std::make_unique<PrivacyOverlay>(); }

}  // namespace privacyDialog
