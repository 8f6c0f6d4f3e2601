#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Console lines of the engine and the game. Each has a level and a tag (the module that speaks,
// printed as "tag: text"; empty prints the text alone). Standard error shows the lines up to the
// chosen level (in the browser, the console, at each line's own level); sinks (tests) get every
// line.
enum class LogLevel { Error, Warning, Info, Debug };

void logAt(LogLevel level, const std::string& tag, const std::string& text);
inline void logError(const std::string& tag, const std::string& text) { logAt(LogLevel::Error, tag, text); }
inline void logWarning(const std::string& tag, const std::string& text) { logAt(LogLevel::Warning, tag, text); }
inline void logInfo(const std::string& tag, const std::string& text) { logAt(LogLevel::Info, tag, text); }
inline void logDebug(const std::string& tag, const std::string& text) { logAt(LogLevel::Debug, tag, text); }
inline void logLine(const std::string& line) { logAt(LogLevel::Info, "", line); }

// The most detailed level standard error shows (Info unless told).
void setLogLevel(LogLevel most);
LogLevel logLevel();
void setLogQuiet(bool quiet);  // nothing on standard error at all

struct LogEntry {
    LogLevel level;
    std::string tag, text;
    std::string line() const { return tag.empty() ? text : tag + ": " + text; }
};

// Records every line logged while it lives (nested captures each get every line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogEntry>& entries() const { return entries_; }
    // The printed lines, in order.
    std::vector<std::string> lines() const;
    bool has(const std::string& line) const;
    // The first entry whose printed line is `line`, or null.
    const LogEntry* find(const std::string& line) const;
    void clear() { entries_.clear(); }
private:
    friend void logAt(LogLevel, const std::string&, const std::string&);
    std::vector<LogEntry> entries_;
};

}  // namespace eng
