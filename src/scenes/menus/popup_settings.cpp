/*
 * Builds the settings overlay from two cards: the first with three switches, three links and the
 * privacy text, the second with the rows that settingsMore::rows() supplies. openMore() hides the
 * first card and grows the second in its place; closeMore() undoes this. front_ is a group kept in
 * front of the second card, and closeMore() empties it. Back goes to rowBack_ first, then closes
 * the second card if it is open, and otherwise falls to menuOverlay.
 */
#include "scenes/menus/popup_settings.h"
#include <algorithm>
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "social/Browser.h"
#include "social/comm_follow.h"
#include "social/privacyNotice.h"

namespace popup_settings {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;

// Nothing reads this variable; its initialiser registers the scene under kName.
[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

// Rows are counted from the card's top edge; taking off half the height converts that to the
// card's coordinates, whose origin is its centre.
float rowY(float cardH, int row) { return kFirstRow + float(row) * kRowStep - cardH / 2; }

// A tall card (a long second card, a short screen) is drawn smaller rather than cut.
float fitScale(float cardH) { return std::min(1.f, (screenHeight() - kScreenMargin) / cardH); }

// Starts at a tenth of the final scale, not of full size: a card fitted to 0.8 grows from 0.08 to
// 0.8.
void grow(const eng::GroupPtr& card, float scale) {
    card->setScale(0.1f * scale);
    eng::TweenProps p;
    p.xScale = p.yScale = scale;
    eng::engine().transitions().to(card, p, timed(menuOverlay::kOpenMs));
}

}  // namespace

void SettingsOverlay::create(const nlohmann::json&) {
    const float W = screenWidth(), H = screenHeight();
    eng::Group& c = makeCard(W / 2, H / 2);
    c.name = "settings.card";
    addFrame(c, kCardHeight, "الاعدادات", "settings.close");

    addSwitch(0, app_settings::soundOn, "sound", "الصوت", 50);
    addSwitch(1, app_settings::localNotiOn, "noti", "إشعارات", 50);
    addSwitch(2, app_settings::extraInfoOn, "extra", " إكسترا ثقافة", 45);
    addLink(c, rowY(kCardHeight, 3), "res/ui/settings_icon_moregames.png", "العاب وردانة", [] {
        eng::engine().services().urls().open(cfg::getString(cfg::developerPageURL));
    })->name = "settings.link3";
    addLink(c, rowY(kCardHeight, 4), "res/ui/settings_icon_followus.png", "تابعــنا", [] {
        Browser::openURL(comm_follow::getMyNetworkLink().value_or(""));
    })->name = "settings.link4";
    addLink(c, rowY(kCardHeight, 5), "res/ui/settings_icon_more.png", settingsMore::kTitle, [this] {
        openMore();
    })->name = "settings.more";

    auto privacy = addText(c, cfg::getString(cfg::privacyText), 35, 0, kCardHeight / 2 - kPrivacyAboveBottom);
    privacy->name = "settings.privacy";
    privacy->alpha = 0.9f;
    privacy->onTap = [](const eng::TapEvent&) {
        privacyNotice::open();
        return true;
    };
    // Made after the first card; openMore() has to bring it forward again, as the second card is
    // inserted later.
    front_ = view().add<eng::Group>();
}

// The frame shared by both cards, drawn around the centre of c: title and close button on the top
// edge, the cap on the bottom edge. The close button calls closeOverlay() from either card,
// whereas Back on the second returns to the first.
void SettingsOverlay::addFrame(eng::Group& c, float height, const std::string& title, const std::string& closeName) {
    c.add<eng::Image>("res/ui/dialog_big_mid1px.png", kCardWidth, height);
    auto top = c.add<eng::Image>("res/ui/dialog_settings_top.png");
    top->y = -height / 2;
    addText(c, title, 52, 0, -height / 2);
    auto bottom = c.add<eng::Image>("res/ui/dialog_settings_bott.png");
    bottom->y = height / 2;
    auto closeButton = addButton(c, "res/ui/settings_close.png", "", 0, 0, 217, -height / 2,
                                 [this] { closeOverlay(); });
    closeButton->name = closeName;
}

void SettingsOverlay::openMore() {
    // Allows one second card at a time, and none once the overlay is closing.
    if (more_ || closing_) return;
    const std::vector<settingsMore::Row> rows = settingsMore::rows();
    // An empty list still gets the height of one row.
    const float h = cardHeight(int(std::max<size_t>(rows.size(), 1)));
    more_ = std::make_shared<eng::Group>();
    view().insert(more_);
    more_->name = "settings.moreCard";
    more_->setPosition(screenWidth() / 2, screenHeight() / 2);
    addFrame(*more_, h, settingsMore::kTitle, "settings.moreClose");
    for (size_t i = 0; i < rows.size(); ++i) {
        const settingsMore::Row& r = rows[i];
        // Copied for the handler, because rows is a local that is gone by the time of the press.
        auto act = r.act;
        addLink(*more_, rowY(h, int(i)), r.icon, r.label, [this, act] {
            if (act && !closing_) act(*this);
        })->name = r.name;
    }
    // The dialogs of the rows stay in front of the new card.
    front_->toFront();
    // Hidden rather than removed, so closeMore() can show the same card with its switches as they
    // were.
    card_->visible = false;
    grow(more_, fitScale(h));
}

// Needs more_ to be set, which onBack() checks. The Back handler and the contents of front_ go
// with the card whose rows use them.
void SettingsOverlay::closeMore() {
    rowBack_ = nullptr;
    front_->removeAll();
    more_->removeSelf();
    more_.reset();
    card_->visible = true;
    grow(card_, 1);
}

// One press undoes one level. A rowBack_ that returns false lets the press pass on to the second
// card.
bool SettingsOverlay::onBack() {
    if (rowBack_ && rowBack_()) return true;
    if (more_) {
        closeMore();
        return true;
    }
    return menuOverlay::onBack();
}

// Puts an "on" and an "off" button in the same spot and shows the one that matches the stored
// value. Releasing it flips the value and swaps the two. For "sound" the names are
// settings.sound.on and settings.sound.off.
void SettingsOverlay::addSwitch(int row, app_settings::Key key, const std::string& image, const std::string& label,
                                float size) {
    eng::Group& c = card();
    const bool sound = key.stored == app_settings::soundOn.stored;
    auto pair = std::make_shared<std::pair<ImageButtonPtr, ImageButtonPtr>>();
    for (bool on : {true, false}) {
        std::string base = "res/ui/settings_" + image + (on ? "_on" : "_off");
        auto b = imageButton::create(base + ".png", base + "_down.png");
        c.insert(b);
        b->name = "settings." + image + (on ? ".on" : ".off");
        b->y = rowY(kCardHeight, row);
        // The sound's "on" button is pressed while the sound is on: it stays silent, as the
        // sound is about to go off.
        if (!sound || !on) b->onPress = [] { Sounds::play(Sounds::tap); };
        auto text = b->add<eng::Text>(label, menuFonts::font(), size);
        text->x = -45;
        (on ? pair->first : pair->second) = b;
    }
    // flip is stored in both buttons, so strong pointers here would make them keep each other
    // alive.
    std::weak_ptr<imageButton> onB = pair->first, offB = pair->second;
    auto flip = [key, sound, onB, offB](const eng::TouchEvent&) {
        // Read from the settings at each release, so the flip starts from the stored value and not
        // from the button pressed.
        bool now = !app_settings::getBool(key);
        app_settings::set(key, now);
        if (auto b = onB.lock()) b->visible = now;
        if (auto b = offB.lock()) b->visible = !now;
        // Comes after set(), so the tap is asked for when the sound is already stored as on.
        if (sound && now) Sounds::play(Sounds::tap);
    };
    pair->first->onRelease = flip;
    pair->second->onRelease = flip;
    const bool value = app_settings::getBool(key);
    pair->first->visible = value;
    pair->second->visible = !value;
}

// Sizes follow the button's width. At a width of 400 the icon's right edge is at 180, 20 short of
// the button's edge, and the label wraps at 360. An empty icon leaves the label alone. The button
// is returned so the caller can name it.
ImageButtonPtr SettingsOverlay::addLink(eng::Group& c, float y, const std::string& icon, const std::string& label,
                                        std::function<void()> act) {
    auto b = addButton(c, "res/ui/settings_button.png", "res/ui/settings_button_down.png", 0, 0, 0, y, std::move(act));
    const float bw = b->width();
    if (!icon.empty()) {
        auto pic = b->add<eng::Image>(icon);
        pic->setPosition(0.45f * bw - pic->width() / 2, -5);
    }
    // Android's "left" is the start of an Arabic line, that is its right end: right on both.
    auto text = b->add<eng::Text>(label, menuFonts::font(), 50, 0.9f * bw, eng::text::Align::Right);
    text->x = -100;
    return b;
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<SettingsOverlay>(); }

}  // namespace popup_settings
