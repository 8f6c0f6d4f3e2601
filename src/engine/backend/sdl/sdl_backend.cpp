// The desktop backends over SDL: a window, or an offscreen surface for headless runs.
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_render_device.h"
#include "engine/backend/window_fit.h"
#include "engine/core/log.h"

namespace eng {

namespace {

void startSdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void noRenderer() { logError("renderer", std::string("cannot create: ") + SDL_GetError()); }

// The editing key a key press means while text input is on, or nullptr.
const char* editKeyName(const SDL_Keysym& k) {
    const bool cmd = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (k.sym) {
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_DELETE: return "delete";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_HOME: return "home";
        case SDLK_END: return "end";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "return";
        case SDLK_a: return cmd ? "selectall" : nullptr;
        case SDLK_c: return cmd ? "copy" : nullptr;
        case SDLK_x: return cmd ? "cut" : nullptr;
        case SDLK_v: return cmd ? "paste" : nullptr;
        default: return nullptr;
    }
}

// Events of both backends; `wheelToScreen` maps the mouse position in window pixels, and
// `toScreen` the positions of button and motion events, to device screen pixels. While text
// input is on, Backspace edits the field instead of being the Back key.
template <class WheelToScreen, class ToScreen>
void pollSdl(PlatformEvents& sink, bool textInput, WheelToScreen wheelToScreen, ToScreen toScreen) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: sink.quitRequested(); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                if (e.type == SDL_MOUSEMOTION && !(e.motion.state & SDL_BUTTON_LMASK)) break;
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                float wx = e.type == SDL_MOUSEMOTION ? float(e.motion.x) : float(e.button.x);
                float wy = e.type == SDL_MOUSEMOTION ? float(e.motion.y) : float(e.button.y);
                Vec2 sp = toScreen(wx, wy);
                TouchPhase ph = e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began
                                : e.type == SDL_MOUSEBUTTONUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
                sink.pointer(ph, sp.x, sp.y);
                break;
            }
            case SDL_TEXTINPUT:
                if (textInput) sink.textInput(e.text.text);
                break;
            case SDL_TEXTEDITING:
                if (textInput) sink.textEditing(e.edit.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                if (textInput) {
                    if (const char* name = editKeyName(e.key.keysym)) {
                        if (e.type == SDL_KEYDOWN) sink.editKey(name);
                        break;
                    }
                }
                if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat) break;
                    sink.backKey(e.type == SDL_KEYDOWN);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                int wx = 0, wy = 0;
                SDL_GetMouseState(&wx, &wy);
                Vec2 sp = wheelToScreen(float(wx), float(wy));
                float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
                if (notches != 0) sink.wheel(sp.x, sp.y, notches);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) sink.minimised();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) sink.restored();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    sink.exposed();
                break;
            default: break;
        }
    }
}

// The keyboard both backends simulate: a fixed share of the screen while a field is edited.
class KeyboardBackend : public Backend {
public:
    explicit KeyboardBackend(int pixelHeight) : ph_(pixelHeight) {}
    void startTextInput(const TextInputRequest& r) override {
        on_ = true;
        request_ = r;
    }
    void stopTextInput() override { on_ = false; }
    int keyboardHeightPixels() const override { return on_ ? int(float(ph_) * kShare) : 0; }
    std::string clipboardText() const override { return clipboard_; }
    void setClipboardText(const std::string& s) override { clipboard_ = s; }
    static constexpr float kShare = 0.4f;
protected:
    int ph_;
    bool on_ = false;
    TextInputRequest request_;
    std::string clipboard_;  // headless: the run's own clipboard
};

// A software renderer on a plain surface: needs no video driver and makes no sound.
class HeadlessBackend : public KeyboardBackend {
public:
    explicit HeadlessBackend(const BackendOptions& o) : KeyboardBackend(o.pixelHeight) {
        if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        startSdl();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, o.pixelWidth, o.pixelHeight, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!r) noRenderer();
        screen_ = std::make_shared<SdlRenderDevice>(r, nullptr, o.pixelWidth, o.pixelHeight, [surface] {
            if (surface) SDL_FreeSurface(surface);
        });
        screen_->drawsOn(surface);
    }
    std::shared_ptr<RenderDevice> screen() override { return screen_; }
    void pollEvents(PlatformEvents& sink) override {
        auto same = [](float x, float y) { return Vec2{x, y}; };
        pollSdl(sink, on_, same, same);
    }
    void sleep(int ms) override { SDL_Delay(Uint32(std::max(0, ms))); }
    bool showsFrames() const override { return false; }
private:
    std::shared_ptr<SdlRenderDevice> screen_;
};

#ifdef __EMSCRIPTEN__
// The page sizes the canvas; SDL gives it the display's own pixels, which the screen was made of.
constexpr Uint32 kDensity = SDL_WINDOW_ALLOW_HIGHDPI;
#else
constexpr Uint32 kDensity = 0;
#endif

#ifndef __EMSCRIPTEN__
// The desktop window's screen, drawn as the headless one is: by the software renderer on a
// surface of the device's size, with its fast blends, then scaled into the window's own picture.
// Through a renderer of the window the same frame costs far more: SDL's GL renderer on a driver
// that rasterises on the CPU (Mesa's llvmpipe, as under Xvfb) spent 10 to 20 times the CPU on
// it, render batching on or off, and the fast blends need the pixels at hand.
class WindowScreen : public SdlRenderDevice {
public:
    WindowScreen(SDL_Window* w, SDL_Surface* s, int pw, int ph, std::function<void()> afterRenderer)
        : SdlRenderDevice(s ? SDL_CreateSoftwareRenderer(s) : nullptr, nullptr, pw, ph, std::move(afterRenderer)),
          window_(w), frame_(s) {
        drawsOn(s);
        if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // shown as it is, not blended
    }
    void present() override {
        SDL_Surface* to = ok() && window_ ? SDL_GetWindowSurface(window_) : nullptr;
        if (!to) return;
        // However the window is resized, the device screen keeps its shape, with bars beside or
        // above it.
        RectF where = screenInWindow(frame_->w, frame_->h, to->w, to->h);
        SDL_Rect d{int(where.x), int(where.y), int(where.w), int(where.h)};
        // X11's 32-bit picture is ARGB8888 with the alpha unused: scaled into it as it is, filtered
        // (bilinear, as a GPU samples a texture); another format is converted, unfiltered.
        Uint32 f = to->format->format;
        SDL_Surface* same = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888
                                ? SDL_CreateRGBSurfaceWithFormatFrom(to->pixels, to->w, to->h, 32, to->pitch,
                                                                     SDL_PIXELFORMAT_ARGB8888)
                                : nullptr;
        SDL_Surface* into = same ? same : to;
        if (d.x > 0 || d.y > 0 || d.w < to->w || d.h < to->h)
            SDL_FillRect(into, nullptr, SDL_MapRGB(into->format, 0, 0, 0));
        if (d.w == frame_->w && d.h == frame_->h) SDL_BlitSurface(frame_, nullptr, into, &d);
        else if (same) SDL_SoftStretchLinear(frame_, nullptr, same, &d);
        else SDL_BlitScaled(frame_, nullptr, to, &d);
        if (same) SDL_FreeSurface(same);
        SDL_UpdateWindowSurface(window_);
    }
private:
    SDL_Window* window_;
    SDL_Surface* frame_;
};
#endif

// A desktop window the size of the device screen (scaled to fit the monitor).
class WindowBackend : public KeyboardBackend {
public:
    explicit WindowBackend(const BackendOptions& o) : KeyboardBackend(o.pixelHeight), pw_(o.pixelWidth) {
        startSdl();
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_StopTextInput();  // on only while a field is edited
        float sc = o.windowScale;
        if (sc <= 0) {
            SDL_Rect usable{0, 0, 1280, 800};
            SDL_GetDisplayUsableBounds(0, &usable);
            sc = std::min(1.f, std::min(float(usable.w) * 0.95f / float(pw_), float(usable.h) * 0.9f / float(ph_)));
        }
        window_ = SDL_CreateWindow(o.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, int(float(pw_) * sc)), std::max(1, int(float(ph_) * sc)),
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | kDensity);
        if (window_ && !o.windowIcon.empty()) {
            if (SDL_Surface* icon = IMG_Load(o.windowIcon.c_str())) {
                SDL_SetWindowIcon(window_, icon);
                SDL_FreeSurface(icon);
            } else {
                logWarning("window", "no icon: " + std::string(IMG_GetError()));
            }
        }
        SDL_Window* w = window_;
#ifdef __EMSCRIPTEN__
        // The browser draws with WebGL, into a screen texture scaled to the canvas.
        SDL_Renderer* r = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
        SDL_Texture* screenTex = nullptr;
        if (r) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            // However the window is resized, the device screen keeps its shape, with bars beside
            // or above it; SDL maps the mouse back onto the device's pixels.
            SDL_RenderSetLogicalSize(r, pw_, ph_);
            screenTex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw_, ph_);
        } else {
            noRenderer();
        }
        screen_ = std::make_shared<SdlRenderDevice>(r, screenTex, pw_, ph_, [w] {
            if (w) SDL_DestroyWindow(w);
        });
#else
        // On X11 the window's own picture as the server shares it, not a texture of a GL renderer
        // that SDL would make for it: on a GL driver without a GPU that costs more than the frame.
        // The environment can still ask for it; other drivers (Wayland) have no picture of their own.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::string(driver) == "x11" || std::string(driver) == "offscreen"))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* s = w ? SDL_CreateRGBSurfaceWithFormat(0, pw_, ph_, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        screen_ = std::make_shared<WindowScreen>(w, s, pw_, ph_, [w, s] {
            if (s) SDL_FreeSurface(s);
            if (w) SDL_DestroyWindow(w);
        });
        if (!screen_->ok()) noRenderer();
#endif
        screen_->setTarget({});
    }
    std::shared_ptr<RenderDevice> screen() override { return screen_; }
    void pollEvents(PlatformEvents& sink) override {
#ifdef __EMSCRIPTEN__
        // Button and motion events come already in device pixels (the logical size); the wheel's
        // mouse position is read in window pixels and mapped here.
        pollSdl(
            sink, on_,
            [this](float wx, float wy) {
                float lx = wx, ly = wy;
                if (SDL_Renderer* r = SDL_GetRenderer(window_))
                    SDL_RenderWindowToLogical(r, int(wx), int(wy), &lx, &ly);
                return Vec2{lx, ly};
            },
            [](float x, float y) {
                return Vec2{x, y};
            });
#else
        // No renderer of the window maps the mouse: window pixels onto the screen between the bars.
        auto toScreen = [this](float wx, float wy) {
            int ww = pw_, wh = ph_;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            return windowToDevice({wx, wy}, pw_, ph_, ww, wh);
        };
        pollSdl(sink, on_, toScreen, toScreen);
#endif
        if (on_) placeTextInput();  // a resized window moves the field
    }
    void sleep(int ms) override { SDL_Delay(Uint32(std::max(0, ms))); }
    bool showsFrames() const override { return true; }
    void startTextInput(const TextInputRequest& r) override {
        KeyboardBackend::startTextInput(r);
        placed_.reset();
        placeTextInput();
        SDL_StartTextInput();
    }
    void stopTextInput() override {
        KeyboardBackend::stopTextInput();
        SDL_StopTextInput();
    }
    std::string clipboardText() const override {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    void setClipboardText(const std::string& s) override { SDL_SetClipboardText(s.c_str()); }
    void raiseWindow() override {
        if (!window_) return;
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    bool windowArea(int& x, int& y, int& w, int& h) const override {
        if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) return false;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        return w > 0 && h > 0;
    }
private:
    // Tells the input method where the field is, in window coordinates (bars included), when
    // that has changed.
    void placeTextInput() {
        int ww = pw_, wh = ph_;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        RectF f = deviceToWindow(request_.screenRect, pw_, ph_, ww, wh);
        SDL_Rect rect{int(std::lround(f.x)), int(std::lround(f.y)), int(std::lround(f.w)), int(std::lround(f.h))};
        if (placed_ && SDL_RectEquals(&*placed_, &rect)) return;
        placed_ = rect;
        SDL_SetTextInputRect(&rect);
    }
    int pw_;
    SDL_Window* window_ = nullptr;
    std::optional<SDL_Rect> placed_;
    std::shared_ptr<SdlRenderDevice> screen_;
};

}  // namespace

std::string displayProblem() {
    // Without a display SDL would quietly pick its offscreen driver and run a window nobody sees;
    // that driver counts only when asked for by name.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The browser's canvas is always there.
#ifndef __EMSCRIPTEN__
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
#endif
    startSdl();
    std::string problem;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = std::string("no display: ") + SDL_GetError();
    } else {
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
            problem = "no display: SDL found only its " + driver + " driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return problem;
}

std::unique_ptr<Backend> createBackend(const BackendOptions& opts) {
    if (opts.headless) return std::make_unique<HeadlessBackend>(opts);
    return std::make_unique<WindowBackend>(opts);
}

void queueBackKey() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

#ifndef __EMSCRIPTEN__
// The browser's is in backend/web: it waits for the player's first gesture.
std::unique_ptr<AudioDevice> createAudioDevice() { return std::make_unique<SdlAudioDevice>(); }
#endif

}  // namespace eng
