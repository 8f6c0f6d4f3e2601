/*
 * Plays effects through the app context's audio and wraps objects' handlers to add the tap sound.
 * Each wrapper captures the handler it replaces, so wrapping an object twice plays the sound
 * twice.
 */
#include "platform/Sounds.h"
#include "engine/audio/audio.h"
#include "engine/display/object.h"
#include "platform/app_context.h"
#include "settings/app_settings.h"
#include <string>

namespace Sounds {

void play(std::string_view file) {
    if (!app_settings::getBool(app_settings::soundOn)) return;
    if (eng::Audio* audio = app_context::audio()) audio->play(std::string(kFolder) + std::string(file));
}

void setTapSound(eng::DisplayObject& object) {
    auto previous = std::move(object.onTap);
    object.onTap = [previous](const eng::TapEvent& e) {
        play(tap);
        return previous ? previous(e) : false;
    };
}

void setBackTapSound(eng::DisplayObject& object) {
    auto previous = std::move(object.onTouch);
    object.onTouch = [previous](const eng::TouchEvent& e) {
        // Only the first phase sounds; later phases go on to the earlier handler in silence.
        if (e.phase == eng::TouchPhase::Began) play(tap);
        return previous ? previous(e) : false;
    };
}

}  // namespace Sounds
