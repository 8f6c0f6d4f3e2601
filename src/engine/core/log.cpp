/*
 * Hands each log line first to the live captures, then to standard error or the browser console if
 * the quiet flag and level allow it. These settings and the capture list are shared by the whole
 * process.
 */
#include "engine/core/log.h"
#include <algorithm>
#include <cstdio>
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/web_platform.h"
#endif

namespace eng {

namespace {
LogLevel g_level = LogLevel::Info;
bool g_quiet = false;
// Not owned: a capture adds its own address when built and removes it when destroyed.
std::vector<LogCapture*> g_captures;
}  // namespace

void setLogLevel(LogLevel most) { g_level = most; }
LogLevel logLevel() { return g_level; }
void setLogQuiet(bool quiet) { g_quiet = quiet; }

void logAt(LogLevel level, const std::string& tag, const std::string& text) {
    for (LogCapture* c : g_captures) c->entries_.push_back({level, tag, text});
    // Levels grow with detail, so a limit of Info drops only Debug. Captures were served above and
    // are not filtered.
    if (g_quiet || level > g_level) return;
#ifdef __EMSCRIPTEN__
    // Standard error is the page's console.error: every line would read as a failure.
    web::consoleLine(level, LogEntry{level, tag, text}.line());
#else
    if (tag.empty()) std::fprintf(stderr, "%s\n", text.c_str());
    else std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
#endif
}

LogCapture::LogCapture() { g_captures.push_back(this); }
LogCapture::~LogCapture() {
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.line());
    return out;
}

// The pointer leads into entries_, so clear or the next captured line may invalidate it.
const LogEntry* LogCapture::find(const std::string& line) const {
    for (auto& e : entries_)
        if (e.line() == line) return &e;
    return nullptr;
}

bool LogCapture::has(const std::string& line) const { return find(line) != nullptr; }

}  // namespace eng
