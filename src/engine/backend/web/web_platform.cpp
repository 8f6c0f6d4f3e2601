#include "engine/backend/web/web_platform.h"
#include <emscripten.h>
#include <sstream>
#include <string>
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/services/desktop_stand_ins.h"

namespace eng {

// A new tab; the page keeps running behind it.
void launchBrowser(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
}

namespace web {

namespace {
Engine* running = nullptr;
void onFrame() {
    if (running) running->pump();
}
}  // namespace

void runLoop(Engine& engine) {
    running = &engine;
    // 0: the browser's own frame rate; true: this call does not return, so the caller's stack
    // (the engine) stays alive.
    emscripten_set_main_loop(onFrame, 0, true);
    __builtin_unreachable();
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
        out["error"] = "the game has not started";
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
