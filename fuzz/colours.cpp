// Colours as remote values and content give them: "#RRGGBB" and its kin.
#include <cstdint>
#include <string_view>
#include "fuzz_env.h"
#include "platform/colors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    colors::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
