#include "engine/backend/web/web_platform.h"
#include <emscripten.h>
#include <emscripten/html5.h>
#include <cmath>
#include <sstream>
#include <string>
#include "engine/automation/automation.h"
#include "engine/backend/backend.h"
#include "engine/core/engine.h"
#include "engine/device/device_profile.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"

namespace eng {

// A new tab; the page keeps running behind it.
void launchBrowser(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
}

namespace web {

namespace {
Engine* running = nullptr;
void onFrame() {
    if (!running) return;
    running->pump();
    if (running->quitting()) {
        // A phone's app closes to the home screen; the page leaves to where the player came from.
        running = nullptr;
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.nasmaClosed) Module.nasmaClosed();
        });
    }
}
}  // namespace

// A page put away (another tab, the phone's home screen) is an app sent to the background; the
// browser stops its frames then, so this cannot wait for the loop.
EM_JS(void, followVisibility, (), {
    document.addEventListener(
        'visibilitychange', function() { _nasma_visible(document.hidden ? 0 : 1); });
});

void runLoop(Engine& engine) {
    running = &engine;
    followVisibility();
    // 0: the browser's own frame rate; true: this call does not return, so the caller's stack
    // (the engine) stays alive.
    emscripten_set_main_loop(onFrame, 0, true);
    __builtin_unreachable();
}

// A phone-shaped page goes full screen on the first touch (a page may ask only from a gesture),
// then locks the screen to portrait where the browser lets it; a desktop window stays as it is.
EM_JS(void, armFullscreen, (), {
    if (Module.nasmaBars) return;
    var phone = matchMedia('(pointer: coarse)').matches && Math.min(innerWidth, innerHeight) < 600;
    Module.nasmaBars = {phone : phone, fullscreen : false, portrait : ''};
    if (!phone) return;
    var kinds = [ 'pointerup', 'touchend' ];
    var first = function() {
        kinds.forEach(function(k) { window.removeEventListener(k, first, true); });
        var el = document.documentElement;
        var ask = el.requestFullscreen || el.webkitRequestFullscreen;
        if (!ask) return;
        var locked = function() {
            Module.nasmaBars.fullscreen = true;
            if (!screen.orientation || !screen.orientation.lock) return;
            screen.orientation.lock('portrait')
                .then(
                    function() { Module.nasmaBars.portrait = 'locked'; },
                    function() { Module.nasmaBars.portrait = 'refused'; });
        };
        var asked = ask.call(el, {navigationUI : 'hide'});
        if (asked && asked.then) asked.then(locked, function(){});
        else locked();
    };
    kinds.forEach(function(k) { window.addEventListener(k, first, true); });
});

namespace {
class PageBars : public SystemBars {
public:
    void hideStatusBar() override {
        hidden_ = true;
        armFullscreen();
    }
    void stickyImmersive() override {
        sticky_ = true;
        armFullscreen();
    }
    nlohmann::json state() const override {
        const bool phone = EM_ASM_INT({ return Module.nasmaBars && Module.nasmaBars.phone ? 1 : 0; });
        const bool full = EM_ASM_INT({ return Module.nasmaBars && Module.nasmaBars.fullscreen ? 1 : 0; });
        const int portrait = EM_ASM_INT({
            var p = Module.nasmaBars ? Module.nasmaBars.portrait : '';
            return p == 'locked' ? 1 : p == 'refused' ? 2 : 0;
        });
        const char* lock[] = {"", "locked", "refused"};
        return {{"statusBarHidden", hidden_},
                {"immersive", sticky_ ? nlohmann::json("sticky") : nlohmann::json()},
                {"phonePage", phone},
                {"fullscreen", full},
                {"portrait", lock[portrait]}};
    }

private:
    bool hidden_ = false, sticky_ = false;
};
}  // namespace

std::unique_ptr<SystemBars> makeSystemBars() { return std::make_unique<PageBars>(); }

void fitDeviceToPage(DeviceProfile& p) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    double density = emscripten_get_device_pixel_ratio();
    // As SDL sizes the canvas' own pixels, so that one game pixel is one pixel of the display.
    int w = int(cssW * density), h = int(cssH * density);
    auto inset = [density](int side) {
        return int(
            std::lround(density * EM_ASM_DOUBLE({ return Module.nasmaInset ? Module.nasmaInset($0) : 0; }, side)));
    };
    fitScreenToPage(p, w, h, {inset(0), inset(1), inset(2), inset(3)});
}

}  // namespace web
}  // namespace eng

// The page's automation: the same steps as a desktop script, one per line; answers
// {"error": the first failing step's text or "", "dump": the state after the steps}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nasma_steps(const char* text) {
    static std::string answer;
    using eng::Automation;
    nlohmann::json out = {{"error", ""}};
    if (!eng::web::running) {
        out["error"] = "the game is not running";
    } else {
        std::istringstream in(text ? text : "");
        std::string line;
        while (std::getline(in, line)) {
            std::string err = Automation::instance().runLine(*eng::web::running, line);
            if (!err.empty()) {
                out["error"] = line + ": " + err;
                break;
            }
        }
        out["dump"] = Automation::instance().dump(*eng::web::running);
    }
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void nasma_visible(int shown) {
    eng::Engine* e = eng::web::running;
    if (!e) return;
    if (shown) {
        e->requestFrame();
        e->resume();
    } else {
        e->suspend();
    }
}

// The browser's back button: the phone's Back key.
extern "C" EMSCRIPTEN_KEEPALIVE void nasma_back() { eng::queueBackKey(); }
