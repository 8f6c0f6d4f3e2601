/*
 * Reduces typed text to the bare code or to nothing, and uses that same check to decide whether a
 * text may be grouped.
 */
#include "account/recoveryCode.h"
#include <cstring>

namespace recoveryCode {

std::string grouped(const std::string& code) {
    if (!normalised(code)) return code;
    std::string out;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i > 0 && i % kGroup == 0) out += '-';
        out += code[i];
    }
    return out;
}

std::optional<std::string> normalised(const std::string& typed) {
    if (typed.size() > 4 * kLength) return std::nullopt;
    std::string out;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // strchr also finds the string's closing zero, so without the first test a zero character
        // would pass as a letter.
        if (c == '\0' || !std::strchr(kAlphabet, c)) return std::nullopt;
        out += c;
    }
    if (out.size() != kLength) return std::nullopt;
    return out;
}

}  // namespace recoveryCode
