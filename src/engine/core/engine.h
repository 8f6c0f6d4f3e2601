#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/events.h"
#include "engine/core/files.h"
#include "engine/core/timers.h"
#include "engine/device/device_profile.h"
#include "engine/display/geometry.h"

namespace eng {

class Backend;
class DisplayObject;
class Renderer;
class Stage;
class Transitions;
class Input;
class TextInput;
class SceneManager;
class Services;
namespace net {
class HttpClient;
}

struct EngineOptions {
    bool headless = false;     // offscreen window, no desktop window shown
    bool virtualTime = false;  // time moves only when told (tests, scripts)
    int64_t startWallMs = 0;   // device wall clock at start; 0: the real time
    std::string device = "iphone8";
    std::string docsDir;  // empty: the XDG data directory
    std::string resDir;   // empty: found from argv0
    std::string argv0;
    int fps = 30;
    float windowScale = 0;  // desktop window size over device pixels; 0: fit the monitor
    bool audio = true;
    int pixelWidth = 0, pixelHeight = 0;  // a screen size other than the profile's (benchmarks)
    std::string windowTitle = "nasma";
    std::string windowIcon;  // a picture of the resources for the window; empty: none
};

// The one engine of the process: the event loop and every subsystem it drives.
class Engine {
public:
    explicit Engine(const EngineOptions& opts);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& clock() { return *clock_; }
    VirtualClock* virtualClock() { return virtual_; }
    Timers& timers() { return *timers_; }
    Events& events() { return events_; }
    Transitions& transitions() { return *transitions_; }
    Renderer& renderer() { return *renderer_; }
    Stage& stage() { return *stage_; }
    Input& input() { return *input_; }
    // The keyboard: the text field being edited and the on-screen keyboard's height.
    TextInput& textInput() { return *textInput_; }
    SceneManager& scenes() { return *scenes_; }
    Audio& audio() { return audio_; }
    Services& services() { return *services_; }
    // The process's HTTP client, polled by the loop; `settle` waits for its requests.
    net::HttpClient& http() { return *http_; }
    const DeviceProfile& device() const { return device_; }
    const EngineOptions& options() const { return opts_; }

    Backend& backend() { return *backend_; }

    // The game's logical content size; the renderer letterboxes it onto the screen.
    void setContentSize(float width, float height);
    float contentWidth() const { return contentW_; }
    float contentHeight() const { return contentH_; }
    // Content units visible on screen, the letterbox bars included (origin may be negative).
    RectF screenInContent() const;
    // The last drawn frame as a PNG of the device's pixel size.
    bool saveScreenshot(const std::string& path);
    // Draws one object alone (at its content position) into a PNG of its bounds.
    bool captureObject(DisplayObject& o, const std::string& path);

    // Work polled on every loop pass (network completions). Returns the poller's id.
    int addPoller(std::function<void()> poll);
    void removePoller(int id);  // also removes a busy probe of that id
    // Something that is still waiting on the outside (requests in flight); `settle` waits for 0.
    int addBusyProbe(std::function<int()> outstanding);
    int outstandingWork() const;

    // One pass of the loop: input, pollers, timers, transitions, and a draw when one is due.
    void pump();
    // Runs until quit() with the real clock.
    int run();
    // Virtual time: moves the clock by ms, processing everything that falls due on the way,
    // at exact due times, then draws once.
    void advance(int64_t ms);
    void drawFrame();
    // Asks for a frame at the next due time. The loop draws only when something may have
    // changed on screen: input, a timer, a transition, a network answer, an app-wide event or
    // a change of the display tree; otherwise an idle game costs next to nothing.
    void requestFrame() { frameDue_ = true; }
    bool frameDue() const { return frameDue_; }
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Wall ms of each frame drawn (draw and present) since the last call, oldest first.
    std::vector<float> takeFrameTimes();
    void quit(int code = 0) {
        quitting_ = true;
        exitCode_ = code;
    }
    bool quitting() const { return quitting_; }

    // Lifecycle, as the phone sends it (the desktop window's minimise and restore too).
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }


private:
    void step();  // pollers, timers, transitions at the current time
    void processSystemEvents();
    class PlatformSink;
    float contentW_ = 800, contentH_ = 1200;
    EngineOptions opts_;
    DeviceProfile device_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtual_ = nullptr;
    std::unique_ptr<Timers> timers_;
    Events events_;
    std::unique_ptr<Transitions> transitions_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<TextInput> textInput_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<net::HttpClient> http_;
    Audio audio_;
    std::vector<std::pair<int, std::function<void()>>> pollers_;
    std::vector<std::pair<int, std::function<int()>>> busy_;
    int nextHook_ = 1;
    bool quitting_ = false;
    int exitCode_ = 0;
    bool suspended_ = false;
    int64_t lastDrawMs_ = -1000000;
    bool frameDue_ = true;
    uint64_t eventsSeen_ = 0;  // app-wide events and outstanding requests at the last pass
    int workSeen_ = 0;
    uint64_t framesDrawn_ = 0;
    std::vector<float> frameTimes_;  // bounded: a run nobody asks keeps only the latest
    uint64_t scenesGoneSeen_ = 0;
    uint64_t scenesMadeSeen_ = 0;
    bool restTidied_ = false;
    static constexpr int64_t kRestMs = 1000;
    static constexpr size_t kFrameTimesKept = 1 << 16;
};

// The engine of the process; valid between the Engine's construction and destruction.
Engine& engine();
bool hasEngine();

// App-wide event names the engine itself sends.
inline constexpr const char* kEventSuspend = "applicationSuspend";
inline constexpr const char* kEventResume = "applicationResume";
inline constexpr const char* kEventKey = "key";  // payload: {"keyName": "back", "phase": "down"|"up"}

}  // namespace eng
