#pragma once
#include <memory>
#include "engine/backend/audio_device.h"
#include "engine/backend/render_device.h"
#include "engine/display/object.h"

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
};

struct BackendOptions {
    int pixelWidth = 0, pixelHeight = 0;  // the device screen
    bool headless = false;
    float windowScale = 0;  // desktop window size over device pixels; 0: fit the monitor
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
};

// The backend of this build for these options (headless or windowed).
std::unique_ptr<Backend> createBackend(const BackendOptions& opts);
// The sound output of this build (closed until opened).
std::unique_ptr<AudioDevice> createAudioDevice();

}  // namespace eng
