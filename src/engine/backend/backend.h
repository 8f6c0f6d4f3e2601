#pragma once
#include <memory>
#include <string>
#include "engine/backend/audio_device.h"
#include "engine/backend/render_device.h"
#include "engine/display/object.h"
#include "engine/input/keyboard_kind.h"

namespace eng {

// What the platform tells the engine between frames.
class PlatformEvents {
public:
    virtual ~PlatformEvents() = default;
    virtual void quitRequested() = 0;
    virtual void pointer(TouchPhase phase, float screenX, float screenY) = 0;  // device pixels
    virtual void backKey(bool down) = 0;
    virtual void minimised() = 0;
    virtual void restored() = 0;
    // The window was uncovered or resized: its picture must be drawn again.
    virtual void exposed() {}
    // While text input is on: typed (committed) text, the keyboard's composition ("" when it
    // ends), and editing keys ("backspace", "delete", "left", "right", "home", "end", "return",
    // "selectall", "copy", "cut", "paste").
    virtual void textInput(const std::string& utf8) = 0;
    virtual void textEditing(const std::string& utf8) = 0;
    virtual void editKey(const std::string& name) = 0;
    // The mouse wheel at a screen point: notches, positive away from the player.
    virtual void wheel(float screenX, float screenY, float notches) {}
};

// What a text field asks of the keyboard when it starts editing.
struct TextInputRequest {
    KeyboardKind keyboard = KeyboardKind::Default;
    ReturnKey returnKey = ReturnKey::Default;
    RectF screenRect;  // the field, device pixels (where an input method puts its candidates)
};

struct BackendOptions {
    int pixelWidth = 0, pixelHeight = 0;  // the device screen
    bool headless = false;
    float windowScale = 0;  // desktop window size over device pixels; 0: fit the monitor
    std::string windowTitle;
    std::string windowIcon;  // a picture file; empty: none
};

// One platform: a screen to draw on, input, and sleeping between frames.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::shared_ptr<RenderDevice> screen() = 0;
    virtual void pollEvents(PlatformEvents& sink) = 0;
    virtual void sleep(int ms) = 0;
    // A window someone looks at: the loop draws at the frame rate on its own.
    virtual bool showsFrames() const = 0;
    // Brings the game's window back in front, as opening a notification does on a phone.
    virtual void raiseWindow() {}
    // Where the window's drawing area lies on the desktop, in the desktop's pixels; false when
    // there is no window on a desktop (headless).
    virtual bool windowArea(int& x, int& y, int& w, int& h) const { return false; }

    // The keyboard: on while a text field is edited; its height covers the screen's bottom.
    virtual void startTextInput(const TextInputRequest& r) = 0;
    virtual void stopTextInput() = 0;
    virtual int keyboardHeightPixels() const = 0;  // 0 while hidden
    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& s) = 0;
};

// Why this machine cannot show a window ("no display: …"), or "" when it can.
std::string displayProblem();
// The backend of this build for these options (headless or windowed).
std::unique_ptr<Backend> createBackend(const BackendOptions& opts);
// Presses and lets go the Back key, read with the platform's next input (the browser's back button).
void queueBackKey();
// The sound output of this build (closed until opened).
std::unique_ptr<AudioDevice> createAudioDevice();

}  // namespace eng
