// The automation script parser: any line is split into words and run as a step against a
// headless engine, or refused with a message. Steps that write files or end the run are left out.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "fuzz_env.h"

namespace {
eng::Engine* g_engine = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    g_engine = &fuzzenv::headlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    auto& a = eng::Automation::instance();
    while (std::getline(in, line)) {
        auto words = eng::Automation::split(line);
        if (words.empty()) continue;
        const std::string& step = words[0];
        if (step == "screenshot" || step == "dump" || step == "quit" || step == "settle") continue;
        // A long wait is good input but slow fuzzing: its bound is tested elsewhere.
        if (step == "wait" && words.size() == 2 && words[1].size() > 5) continue;
        a.runLine(*g_engine, line);
    }
    return 0;
}
