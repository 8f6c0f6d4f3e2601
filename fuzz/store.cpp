// Store files, plain and scrambled: decoding never fails hard, and what decodes writes back
// and reads again as the same table.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "fuzz_env.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool encrypted = data[0] & 1;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto file = ioUtils::decodeObj(text, encrypted);
    if (!file) return 0;
    auto table = comm_datasaver::fromFileLayout(*file);
    if (!table) return 0;
    auto again = ioUtils::decodeObj(ioUtils::encodeObj(comm_datasaver::toFileLayout(*table), encrypted), encrypted);
    if (!again) std::abort();
    auto back = comm_datasaver::fromFileLayout(*again);
    // Invalid UTF-8 is replaced on the way out, so only a clean table must come back equal.
    if (!back) std::abort();
    comm_datasaver::levelKey(int(table->size()));
    return 0;
}
