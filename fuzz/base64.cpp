// Base64 and its scrambled form: any text decodes or is refused; every byte string round-trips.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "fuzz_env.h"
#include "storage/base64.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    base64::decode(in);
    base64::decodeEncrypt(in);
    if (base64::decode(base64::encode(in)) != std::string(in)) std::abort();
    if (base64::decodeEncrypt(base64::encodeEncrypt(in)) != std::string(in)) std::abort();
    return 0;
}
