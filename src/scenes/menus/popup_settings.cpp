#include "scenes/menus/popup_settings.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "social/Browser.h"
#include "social/comm_follow.h"
#include "social/privacyNotice.h"

namespace popup_settings {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;

[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

// From the card's top edge to the card's own coordinates.
float below(float d) { return d - kCardHeight / 2; }
float rowY(int row) { return below(kFirstRow + float(row) * kRowStep); }

}  // namespace

void SettingsOverlay::create(const nlohmann::json&) {
    const float W = screenWidth(), H = screenHeight();
    eng::Group& c = makeCard(W / 2, H / 2);
    c.name = "settings.card";
    c.add<eng::Image>("res/ui/dialog_big_mid1px.png", kCardWidth, kCardHeight);
    auto top = c.add<eng::Image>("res/ui/dialog_settings_top.png");
    top->y = below(0);
    addText(c, "الاعدادات", 52, 0, below(0));

    addSwitch(0, app_settings::soundOn, "sound", "الصوت", 50);
    addSwitch(1, app_settings::localNotiOn, "noti", "إشعارات", 50);
    addSwitch(2, app_settings::extraInfoOn, "extra", " إكسترا ثقافة", 45);
    addLink(3, "res/ui/settings_icon_moregames.png", "العاب وردانة",
            [] { eng::engine().services().urls().open(cfg::getString(cfg::developerPageURL)); });
    addLink(4, "res/ui/settings_icon_followus.png", "تابعــنا",
            [] { Browser::openURL(comm_follow::getMyNetworkLink().value_or("")); });

    auto bottom = c.add<eng::Image>("res/ui/dialog_settings_bott.png");
    bottom->y = below(kCardHeight);
    auto privacy = addText(c, cfg::getString(cfg::privacyText), 35, 0, below(768));
    privacy->name = "settings.privacy";
    privacy->alpha = 0.9f;
    privacy->onTap = [](const eng::TapEvent&) {
        privacyNotice::open();
        return true;
    };

    auto closeButton = addButton(c, "res/ui/settings_close.png", "", 0, 0, 217, below(0), [this] { close(kCloseMs); });
    closeButton->name = "settings.close";
}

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
        b->y = rowY(row);
        // The sound's "on" button is pressed while the sound is on: it stays silent, as the
        // sound is about to go off.
        if (!sound || !on) b->onPress = [] { Sounds::play(Sounds::tap); };
        auto text = b->add<eng::Text>(label, menuFonts::font(), size);
        text->x = -45;
        (on ? pair->first : pair->second) = b;
    }
    std::weak_ptr<imageButton> onB = pair->first, offB = pair->second;
    auto flip = [key, sound, onB, offB](const eng::TouchEvent&) {
        bool now = !app_settings::getBool(key);
        app_settings::set(key, now);
        if (auto b = onB.lock()) b->visible = now;
        if (auto b = offB.lock()) b->visible = !now;
        if (sound && now) Sounds::play(Sounds::tap);
    };
    pair->first->onRelease = flip;
    pair->second->onRelease = flip;
    const bool value = app_settings::getBool(key);
    pair->first->visible = value;
    pair->second->visible = !value;
}

void SettingsOverlay::addLink(int row, const std::string& icon, const std::string& label, std::function<void()> act) {
    eng::Group& c = card();
    auto b = addButton(c, "res/ui/settings_button.png", "res/ui/settings_button_down.png", 0, 0, 0, rowY(row),
                       std::move(act));
    b->name = "settings.link" + std::to_string(row);
    const float bw = b->width();
    auto pic = b->add<eng::Image>(icon);
    pic->setPosition(0.45f * bw - pic->width() / 2, -5);
    // Android's "left" is the start of an Arabic line, that is its right end: right on both.
    auto text = b->add<eng::Text>(label, menuFonts::font(), 50, 0.9f * bw, eng::text::Align::Right);
    text->x = -100;
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<SettingsOverlay>(); }

}  // namespace popup_settings
