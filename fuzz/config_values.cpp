// Configuration values as a remote source or the command line gives them, read by every typed
// getter and the picker, and the dates and day numbers built on them.
#include <cstdint>
#include <string>
#include "calendar/date_time.h"
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "config/comm_picker.h"
#include "fuzz_env.h"

namespace cfg = app_configuration;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Every parameter the game reads, each through every typed getter.
    constexpr size_t kKeys = sizeof cfg::allKeys / sizeof cfg::allKeys[0];
    const cfg::Key key = cfg::allKeys[data[0] % kKeys];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    cfg::clearCommandLineValues();
    cfg::resetRun();
    cfg::setCommandLineValues({std::string(key.remote) + "=" + text});
    cfg::getBool(key);
    cfg::getInt(key);
    cfg::getNumber(key);
    cfg::getNumberIn(key, -48, 48);
    cfg::getString(key);
    comm_picker::pick(cfg::get(key), data[0]);
    if (auto d = calendar::DateTime::parseConfigDate(cfg::getString(cfg::ramadanStart))) ramadan::dayAt(*d);
    ramadan::dayAt(calendar::DateTime());
    return 0;
}
