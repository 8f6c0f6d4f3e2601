// HTTP and configuration dates, and the ISO form of the command line.
#include <cstdint>
#include <string_view>
#include "calendar/date_time.h"
#include "calendar/network_clock.h"
#include "fuzz_env.h"

using calendar::DateTime;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view ends at size with no terminating zero, so a parser must stop by length.
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (auto d : {DateTime::parseHttpDate(in), DateTime::parseConfigDate(in), DateTime::parseIso(in)}) {
        // A refused text gives an empty result, which must not be dereferenced; the same input may
        // still pass another of the three parsers.
        if (!d) continue;
        d->format("%Y-%m-%d %H:%M:%S");
        d->toLocal();
        d->toEpochMs();
        isPlausibleNetworkTime(*d);
        (d->copy().addHours(48) - *d).days();
    }
    return 0;
}
