// The log on the page's console, each line at its own level, so that the browser's error count
// means errors.
#include <emscripten.h>
#include "engine/backend/web/web_platform.h"

namespace eng::web {

void consoleLine(LogLevel level, const std::string& line) {
    const char* method = level == LogLevel::Error     ? "error"
                         : level == LogLevel::Warning ? "warn"
                         : level == LogLevel::Info    ? "info"
                                                      : "debug";
    EM_ASM({ console[UTF8ToString($0)](UTF8ToString($1)); }, method, line.c_str());
}

}  // namespace eng::web
