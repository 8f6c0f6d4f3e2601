// The ads file (`--ads FILE`): any JSON reads as settings without failing, and every value that
// comes out is one the simulated networks can use.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "ads/sim/simSdk.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto j = nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                                   nullptr, false);
    if (j.is_discarded()) return 0;
    std::vector<std::string> problems;
    simSdk::Settings s = simSdk::parse(j, problems);
    auto check = [](const simSdk::Behaviour& b) {
        if (!(b.fillRate >= 0 && b.fillRate <= 1) || b.latencyMs < 0 || b.failAfterMs < 0) std::abort();
    };
    check(s.defaults);
    for (const auto& [name, b] : s.networks) check(b);
    return 0;
}
