#pragma once
#include <optional>
#include <string>
#include <string_view>

// Random texts over a set of bytes.
namespace RandomString {

// The letters and digits class: the 62 ASCII letters and digits.
inline constexpr std::string_view kAlphaNumeric = "%a%d";

// `length` bytes, each drawn uniformly from the bytes 0 to 255 that the class holds. The class
// is the body of a pattern character class: %a %d %l %u %w %x %s %p %c %g (capital: the
// complement), %<symbol> for the symbol itself, ranges such as a-f, single bytes, and a
// leading ^ for the complement of the whole. No class means every byte; a class that holds
// no byte gives the empty text. The byte set of a class is built once and kept.
std::string random(int length, std::optional<std::string_view> charClass = std::nullopt);

}  // namespace RandomString
