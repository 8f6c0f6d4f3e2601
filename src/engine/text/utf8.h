#pragma once
#include <cstdint>
#include <string_view>

namespace eng::text {

// Decodes the UTF-8 sequence at s[i] and moves i past it. A broken sequence (cut short, overlong,
// a surrogate, beyond U+10FFFF) gives U+FFFD and moves i by one byte.
uint32_t decodeUtf8(std::string_view s, size_t& i);

}  // namespace eng::text
