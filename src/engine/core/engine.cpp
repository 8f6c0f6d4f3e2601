#include "engine/core/engine.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include "engine/anim/transitions.h"
#include "engine/core/log.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "engine/text/text_layout.h"

namespace eng {

static Engine* g_engine = nullptr;

Engine& engine() { return *g_engine; }
bool hasEngine() { return g_engine != nullptr; }

Engine::Engine(const EngineOptions& opts) : opts_(opts) {
    g_engine = this;
    if (const DeviceProfile* p = findDeviceProfile(opts.device)) device_ = *p;
    else {
        logLine("engine: unknown device " + opts.device + ", using " + defaultDeviceProfile().name);
        device_ = defaultDeviceProfile();
    }
    if (opts.pixelWidth > 0 && opts.pixelHeight > 0) {
        device_.pixelWidth = opts.pixelWidth;
        device_.pixelHeight = opts.pixelHeight;
    }
    Dirs& d = dirs();
    d.res = opts.resDir.empty() ? findResDir(opts.argv0) : opts.resDir;
    d.docs = opts.docsDir.empty() ? defaultDocsDir() : opts.docsDir;
    d.temp = joinPath(d.docs, "tmp");
    makeDirs(d.docs);
    makeDirs(d.temp);
    sweepTemporaryFiles(d.docs);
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

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Headless runs make no sound: do not wake the sound card.
    if (opts.headless && !SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    renderer_ = std::make_unique<Renderer>(device_.pixelWidth, device_.pixelHeight, opts.headless, opts.windowScale);
    stage_ = std::make_unique<Stage>();
    scenes_ = std::make_unique<SceneManager>(*stage_, *transitions_, *timers_, contentW_, contentH_, &events_);
    input_ = std::make_unique<Input>(*stage_, *scenes_, *clock_);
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
    transitions_.reset();
    timers_.reset();
    audio_.close();
    renderer_.reset();
    g_engine = nullptr;
}

void Engine::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
    renderer_->setContentSize(width, height);
}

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

void Engine::processSystemEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit(0); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                if (e.type == SDL_MOUSEMOTION && !(e.motion.state & SDL_BUTTON_LMASK)) break;
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                float wx = e.type == SDL_MOUSEMOTION ? float(e.motion.x) : float(e.button.x);
                float wy = e.type == SDL_MOUSEMOTION ? float(e.motion.y) : float(e.button.y);
                Vec2 sp = renderer_->windowToScreen(wx, wy);
                Vec2 c = renderer_->screenToContent(sp.x, sp.y);
                TouchPhase ph = e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began
                                : e.type == SDL_MOUSEBUTTONUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
                input_->touch(ph, c.x, c.y);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat) break;
                    input_->key("back", e.type == SDL_KEYDOWN ? "down" : "up");
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) suspend();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) resume();
                break;
            default: break;
        }
    }
}

void Engine::step() {
    for (size_t i = 0; i < pollers_.size(); ++i) {
        auto f = pollers_[i].second;
        f();
    }
    timers_->fireDue();
    transitions_->step();
}

void Engine::drawFrame() {
    renderer_->draw(stage_->root());
    lastDrawMs_ = clock_->uptimeMs();
}

void Engine::pump() {
    processSystemEvents();
    step();
    int64_t frameMs = 1000 / std::max(1, opts_.fps);
    if (!virtual_ && !opts_.headless && clock_->uptimeMs() - lastDrawMs_ >= frameMs) drawFrame();
}

int Engine::run() {
    if (!renderer_->ok()) {
        logLine("engine: no screen to draw on (is there a display? --headless runs without one)");
        return 1;
    }
    int64_t frameMs = 1000 / std::max(1, opts_.fps);
    while (!quitting_) {
        pump();
        int64_t now = clock_->uptimeMs();
        int64_t wake = lastDrawMs_ + frameMs;
        int64_t t = timers_->nextDue();
        if (t >= 0) wake = std::min(wake, t);
        if (transitions_->size() > 0) wake = std::min(wake, now + frameMs);
        if (wake > now) SDL_Delay(Uint32(std::min<int64_t>(wake - now, 10)));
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
            if (clock_->uptimeMs() < end) SDL_Delay(1);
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
