#include "engine/core/log.h"
#include <cstdio>

namespace eng {
static bool g_quiet = false;
void setLogQuiet(bool quiet) { g_quiet = quiet; }
void logLine(const std::string& line) {
    if (!g_quiet) std::fprintf(stderr, "%s\n", line.c_str());
}
}
