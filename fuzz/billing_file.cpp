// The simulated store's own file (billing_simulator.json) and its settings: any bytes start the
// store, never a crash, and every transaction it keeps has an id, a product and a state.
#include <cstdint>
#include <string>
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "fuzz_env.h"
#include "store/simulatedBilling.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = eng::joinPath(eng::dirs().docs, SimulatedBilling::kFileName);
    eng::removeFile(path);
    eng::writeFileAtomic(path, text);
    SimulatedBilling sim(SimulatedBilling::fromJson(eng::parseOutsideJson(text)), path);
    sim.init("apple", nullptr);
    const nlohmann::json held = sim.dump();
    for (const auto& t : held["unfinished"])
        if (!t["transaction"].is_string() || !t["product"].is_string() || !t["state"].is_string()) __builtin_trap();
    // Kept copies of damaged files pile up otherwise.
    for (const char* n : {".unreadable", ".unreadable.2", ".unreadable.3", ".unreadable.4", ".unreadable.5"})
        eng::removeFile(path + n);
    return 0;
}
