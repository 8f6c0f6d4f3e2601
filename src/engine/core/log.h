#pragma once
#include <string>

namespace eng {
// Console lines of the engine and the game (standard error).
void logLine(const std::string& line);
void setLogQuiet(bool quiet);
}
