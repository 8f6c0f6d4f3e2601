// The prize backend's answers to a creation and an update: any body with any status gives an
// object id or none, never a crash.
#include <cstdint>
#include <optional>
#include <string_view>
#include "engine/core/json_read.h"
#include "fuzz_env.h"
#include "prize/prizeBackend.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int status = 100 + (data[0] | (data[1] << 8)) % 500;
    auto j = eng::parseOutsideJson(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    std::optional<nlohmann::json> body;
    if (!j.is_discarded()) body = j;
    prizeBackend::Details details{status >= 400, status};
    for (bool success : {true, false}) {
        if (auto id = prizeBackend::createdId(success, body, details); id && id->empty()) __builtin_trap();
        prizeBackend::updated(success, body, details);
        prizeBackend::createdId(success, body, std::nullopt);
    }
    return 0;
}
