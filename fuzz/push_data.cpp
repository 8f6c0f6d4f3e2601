// A push message's or a notification's custom data, and a launch from a notification: whatever
// the sender put in it is logged or acted on, never a crash.
#include <cstdint>
#include <nlohmann/json.hpp>
#include "fuzz_env.h"
#include "app/lifecycle.h"
#include "remote/notifications_handler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto j = nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                                   nullptr, false);
    if (j.is_discarded()) return 0;
    notifications_handler::handleMsg(j);
    app::lifecycle::launchedFromNotification(j);
    if (j.is_object() && j.contains("releaseNumber")) notifications_handler::readReleaseNumber(j["releaseNumber"]);
    return 0;
}
