#include "engine/core/engine.h"
#include <algorithm>
#include <chrono>
#include "engine/anim/transitions.h"
#include "engine/backend/backend.h"
#include "engine/core/log.h"
#include "engine/display/image_cache.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/input/text_input.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "engine/text/text_layout.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/web_platform.h"
#endif

namespace eng {

static Engine* g_engine = nullptr;

Engine& engine() { return *g_engine; }
bool hasEngine() { return g_engine != nullptr; }

Engine::Engine(const EngineOptions& opts) : opts_(opts) {
    g_engine = this;
    if (const DeviceProfile* p = findDeviceProfile(opts.device)) device_ = *p;
    else {
        logWarning("engine", "unknown device " + opts.device + ", using " + defaultDeviceProfile().name);
        device_ = defaultDeviceProfile();
    }
    if (opts.pixelWidth > 0 && opts.pixelHeight > 0) {
        device_.pixelWidth = opts.pixelWidth;
        device_.pixelHeight = opts.pixelHeight;
    }
#ifdef __EMSCRIPTEN__
    // The page is the screen, at the display's density.
    else
        web::fitDeviceToPage(device_);
#endif
    Dirs& d = dirs();
    d.res = opts.resDir.empty() ? findResDir(opts.argv0) : opts.resDir;
    d.docs = opts.docsDir.empty() ? defaultDocsDir() : opts.docsDir;
    d.temp = joinPath(d.docs, "tmp");
    makeDirs(d.docs);
    makeDirs(d.temp);
    // What a killed run left half-written: the stores' temporary files and unfinished downloads.
    sweepTemporaryFiles(d.docs);
    sweepTemporaryFiles(d.temp);
    text::FontRegistry::instance().setResourceDir(d.res);

    if (opts.virtualTime) {
        auto vc = std::make_unique<VirtualClock>(opts.startWallMs ? opts.startWallMs : systemWallMs());
        virtual_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<RealClock>();
        if (opts.startWallMs) clock_->setWallMs(opts.startWallMs);
    }
    timers_ = std::make_unique<Timers>(*clock_);
    transitions_ = std::make_unique<Transitions>(*clock_);

    BackendOptions bo;
    bo.pixelWidth = device_.pixelWidth;
    bo.pixelHeight = device_.pixelHeight;
    bo.headless = opts.headless;
    bo.windowScale = opts.windowScale;
    bo.windowTitle = opts.windowTitle;
    if (!opts.windowIcon.empty()) bo.windowIcon = joinPath(d.res, opts.windowIcon);
    backend_ = createBackend(bo);
    renderer_ = std::make_unique<Renderer>(backend_->screen());
    stage_ = std::make_unique<Stage>();
    scenes_ = std::make_unique<SceneManager>(*stage_, *transitions_, *timers_, contentW_, contentH_, &events_);
    input_ = std::make_unique<Input>(*stage_, *scenes_, *clock_);
    textInput_ = std::make_unique<TextInput>(*backend_, events_, *timers_);
    setContentSize(float(device_.pixelWidth), float(device_.pixelHeight));
    services_ = std::make_unique<Services>(*this);
    http_ = std::make_unique<net::HttpClient>();
    net::attach(*http_, *this);
    if (opts.audio) audio_.open();
}

Engine::~Engine() {
    scenes_.reset();
    services_.reset();
    pollers_.clear();
    busy_.clear();
    http_.reset();
    input_.reset();
    stage_.reset();
    textInput_.reset();
    transitions_.reset();
    timers_.reset();
    audio_.close();
    renderer_.reset();
    // Pictures are kept for the run: let them go with it, so a leak checker sees only real leaks.
    ImageCache::instance().clear();
    backend_.reset();
    g_engine = nullptr;
}

void Engine::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
    renderer_->setContentSize(width, height);
}

RectF Engine::screenInContent() const { return renderer_->screenInContent(); }
bool Engine::saveScreenshot(const std::string& path) { return renderer_->savePNG(path); }
bool Engine::captureObject(DisplayObject& o, const std::string& path) { return renderer_->captureObject(o, path); }

int Engine::addPoller(std::function<void()> poll) {
    int id = nextHook_++;
    pollers_.emplace_back(id, std::move(poll));
    return id;
}

void Engine::removePoller(int id) {
    pollers_.erase(std::remove_if(pollers_.begin(), pollers_.end(), [&](auto& p) { return p.first == id; }),
                   pollers_.end());
    busy_.erase(std::remove_if(busy_.begin(), busy_.end(), [&](auto& p) { return p.first == id; }), busy_.end());
}

int Engine::addBusyProbe(std::function<int()> outstanding) {
    int id = nextHook_++;
    busy_.emplace_back(id, std::move(outstanding));
    return id;
}

int Engine::outstandingWork() const {
    int n = 0;
    for (auto& [id, f] : busy_) n += f();
    return n;
}

// What the platform reports, turned into the engine's input and lifecycle.
class Engine::PlatformSink : public PlatformEvents {
public:
    explicit PlatformSink(Engine& e) : e_(e) {}
    void quitRequested() override { e_.quit(0); }
    void pointer(TouchPhase phase, float sx, float sy) override {
        e_.requestFrame();
        Vec2 c = e_.renderer_->screenToContent(sx, sy);
        e_.input_->touch(phase, c.x, c.y);
    }
    void backKey(bool down) override {
        e_.requestFrame();
        e_.input_->key("back", down ? "down" : "up");
    }
    void wheel(float sx, float sy, float notches) override {
        e_.requestFrame();
        Vec2 c = e_.renderer_->screenToContent(sx, sy);
        e_.input_->wheel(c.x, c.y, notches);
    }
    void minimised() override { e_.suspend(); }
    void restored() override {
        e_.requestFrame();
        e_.resume();
    }
    void exposed() override { e_.requestFrame(); }
    void textInput(const std::string& s) override {
        e_.requestFrame();
        e_.textInput_->text(s);
    }
    void textEditing(const std::string& s) override {
        e_.requestFrame();
        e_.textInput_->editing(s);
    }
    void editKey(const std::string& name) override {
        e_.requestFrame();
        e_.textInput_->key(name);
    }
private:
    Engine& e_;
};

void Engine::processSystemEvents() {
    PlatformSink sink(*this);
    backend_->pollEvents(sink);
}

void Engine::step() {
    // Whatever ran may have changed the screen: a timer, a moving transition (its last step
    // too), a request answered or started, an app-wide event.
    bool moving = transitions_->size() > 0;
    for (size_t i = 0; i < pollers_.size(); ++i) {
        auto f = pollers_[i].second;
        f();
    }
    int fired = timers_->fireDue();
    transitions_->step();
    int work = busy_.empty() ? 0 : outstandingWork();
    if (moving || fired > 0 || events_.dispatched() != eventsSeen_ || work != workSeen_) frameDue_ = true;
    eventsSeen_ = events_.dispatched();
    workSeen_ = work;
    // At rest a while after the last frame: the pictures' pixels and the copies that frame did
    // not draw wait for nothing. The copies on screen stay for the next frame.
    if (!frameDue_ && !restTidied_ && clock_->uptimeMs() - lastDrawMs_ >= kRestMs) {
        restTidied_ = true;
        renderer_->context().images().letGoUndrawn();
        ImageCache::instance().letGoAll();
    }
}

void Engine::drawFrame() {
    takeDisplayChanged();
    // After a scene went, the pictures' copies this frame does not draw were the scene's.
    if (scenes_->scenesGone() != scenesGoneSeen_) {
        scenesGoneSeen_ = scenes_->scenesGone();
        renderer_->context().images().letGoUndrawnAfterFrame();
    }
    // A scene just built takes what it needs of the copies kept for the way back in its first
    // frame; the rest are not wanted.
    if (scenes_->scenesMade() != scenesMadeSeen_) {
        scenesMadeSeen_ = scenes_->scenesMade();
        renderer_->context().images().letGoUnusedSparesAfterFrame();
    }
    // A frame drawn in part (pictures still to resample, a turned picture that just came to
    // rest) asks for the next one.
    const auto t0 = std::chrono::steady_clock::now();
    frameDue_ = renderer_->draw(stage_->root());
    if (frameTimes_.size() >= kFrameTimesKept) frameTimes_.erase(frameTimes_.begin(), frameTimes_.begin() + kFrameTimesKept / 2);
    frameTimes_.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    lastDrawMs_ = clock_->uptimeMs();
    restTidied_ = false;
    ++framesDrawn_;
}

std::vector<float> Engine::takeFrameTimes() {
    std::vector<float> t;
    t.swap(frameTimes_);
    return t;
}

void Engine::pump() {
    processSystemEvents();
    step();
    if (takeDisplayChanged()) frameDue_ = true;
    int64_t frameMs = 1000 / std::max(1, opts_.fps);
    if (!virtual_ && backend_->showsFrames() && frameDue_ && clock_->uptimeMs() - lastDrawMs_ >= frameMs) drawFrame();
}

int Engine::run() {
    if (!renderer_->ok()) {
        logError("engine", "no screen to draw on (is there a display? --headless runs without one)");
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser owns the loop and draws between its frames.
    web::runLoop(*this);
#endif
    int64_t frameMs = 1000 / std::max(1, opts_.fps);
    while (!quitting_) {
        pump();
        int64_t now = clock_->uptimeMs();
        // Idle, the loop only looks for input and answers, 100 times a second.
        int64_t wake = frameDue_ ? lastDrawMs_ + frameMs : now + 10;
        int64_t t = timers_->nextDue();
        if (t >= 0) wake = std::min(wake, t);
        if (wake > now) backend_->sleep(int(std::min<int64_t>(wake - now, 10)));
    }
    return exitCode_;
}

void Engine::advance(int64_t ms) {
    processSystemEvents();
    if (!virtual_) {
        // Real time: keep the loop running for that long.
        int64_t end = clock_->uptimeMs() + std::max<int64_t>(0, ms);
        do {
            pump();
            if (clock_->uptimeMs() < end) backend_->sleep(1);
        } while (clock_->uptimeMs() < end && !quitting_);
        return;
    }
    const int64_t frameMs = 1000 / std::max(1, opts_.fps);
    const int64_t target = virtual_->uptimeMs() + std::max<int64_t>(0, ms);
    for (;;) {
        step();
        int64_t now = virtual_->uptimeMs();
        // Work that a callback made due at once runs before time moves on.
        for (int i = 0; i < 100; ++i) {
            int64_t t = timers_->nextDue();
            if (t < 0 || t > now) break;
            step();
        }
        if (now >= target || quitting_) break;
        // Stop exactly where something falls due, and at least once a frame.
        int64_t next = std::min(target, now + frameMs);
        // Nothing moves on screen and nothing is awaited: on to the next timer in one go, so
        // waiting days of virtual time costs no more than waiting a frame.
        if (transitions_->size() == 0 && outstandingWork() == 0) next = target;
        int64_t t = timers_->nextDue();
        if (t > now) next = std::min(next, t);
        int64_t tr = transitions_->nextEvent();
        if (tr > now) next = std::min(next, tr);
        virtual_->advance(std::max<int64_t>(1, next - now));
    }
}

void Engine::suspend() {
    if (suspended_) return;
    suspended_ = true;
    events_.dispatch(kEventSuspend);
}

void Engine::resume() {
    if (!suspended_) return;
    suspended_ = false;
    events_.dispatch(kEventResume);
}

}  // namespace eng
