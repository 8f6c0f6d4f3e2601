/*
 * Turns bytes into Base64 text and back, with a second layer that slips random capital letters
 * into the text. encodeEncrypt() runs encode() and then scramble(); decodeEncrypt() runs
 * unscramble() and then decode(), so both sides must be given the same positions. When the caller
 * passes no list, the positions are read from the build settings at each call.
 */
#include "storage/base64.h"
#include "engine/core/random.h"
#include "config/build_settings.h"
#include "engine/core/log.h"
#include <array>
#include <random>

namespace base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> r{};
    for (auto& v : r) v = -1;
    // Stops at 64 so that the string's closing zero gets no value; what stays -1 is refused by
    // decode().
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return r;
}
constexpr auto kReverse = makeReverse();

char randomCapital() { return static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(eng::random())); }
}  // namespace

std::string encode(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // The uint8_t casts matter where char is signed: a byte above 127 would otherwise spread
        // its sign bits over the others. "Man" is 77, 97, 110 and gives "TWFu".
        uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = in.size() - i;
    // One byte left gives two characters and "==", as "M" gives "TQ=="; two left give three and
    // "=".
    if (rest > 0) {
        uint32_t n = uint8_t(in[i]) << 16;
        if (rest == 2) n |= uint8_t(in[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') clean += c;
    // Empty text passes here and decodes to an empty string, not to nothing.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        int pad = 0;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = clean[i + k];
            if (c == '=') {
                // padding only in the last two places of the last group
                if (!last || k < 2) return std::nullopt;
                ++pad;
                // Padding still shifts, so the bytes sit at the same places in n as in a full
                // group: "TQ==" leaves 77 in the top byte, and a pad of 2 drops the other two.
                n <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            int v = kReverse[static_cast<unsigned char>(c)];
            if (v < 0) return std::nullopt;
            n = (n << 6) | uint32_t(v);
        }
        out += char((n >> 16) & 0xff);
        if (pad < 2) out += char((n >> 8) & 0xff);
        if (pad < 1) out += char(n & 0xff);
    }
    return out;
}

bool validPositions(const Positions& p) {
    if (p.size() != 6) return false;
    int prev = 0;
    for (int v : p) {
        if (v <= prev) return false;
        prev = v;
    }
    return true;
}

Positions defaultPositions() {
    Positions p;
    nlohmann::json v = build_settings::value("/scramblePositions");
    if (v.is_array())
        for (auto& e : v)
            if (e.is_number_integer()) p.push_back(e.get<int>());
    if (validPositions(p)) return p;
    static bool logged = false;
    if (!logged) {
        eng::logError("base64",
                      "scramblePositions is not six ascending positive numbers; scrambled files will not read");
        logged = true;
    }
    // With no positions scramble() and unscramble() pass the text through unchanged, so
    // encodeEncrypt() then gives plain Base64.
    return {};
}

// Positions are 1-based; a list that stops ascending is used up to that point, the same way
// in both directions.
std::string scramble(std::string_view b, const Positions& positions) {
    std::string out;
    out.reserve(b.size() + positions.size());
    size_t cursor = 0;
    int prev = 0;
    for (int p : positions) {
        // A position equal to the length still counts and puts its letter at the end. With
        // positions 2 and 4, "ABCDEF" becomes "ABxCDyEF", x and y standing for the random letters.
        if (p <= prev || b.size() < size_t(p)) break;
        out.append(b.substr(cursor, size_t(p) - cursor));
        out += randomCapital();
        cursor = size_t(p);
        prev = p;
    }
    if (cursor < b.size()) out.append(b.substr(cursor));
    return out;
}

std::string unscramble(std::string_view s, const Positions& positions) {
    std::string out;
    out.reserve(s.size());
    size_t cursor = 0;
    int prev = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        int p = positions[i];
        if (p <= prev) break;
        size_t q = size_t(p) + i;  // 1-based position of the last character before the i-th letter
        // Stops at the same position as scramble() did: k letters make the text k longer and move
        // q by k as well. In "ABxCDyEF" the second position, 4, gives q = 5, so "CD" is taken and
        // the y skipped.
        if (s.size() < q) break;
        out.append(s.substr(cursor, q - cursor));
        cursor = q + 1;  // over the inserted letter
        prev = p;
    }
    if (cursor < s.size()) out.append(s.substr(cursor));
    return out;
}

std::string encodeEncrypt(std::string_view text) { return encodeEncrypt(text, defaultPositions()); }

std::string encodeEncrypt(std::string_view text, const Positions& positions) {
    return scramble(encode(text), positions);
}

std::optional<std::string> decodeEncrypt(std::string_view s) { return decodeEncrypt(s, defaultPositions()); }

std::optional<std::string> decodeEncrypt(std::string_view s, const Positions& positions) {
    return decode(unscramble(s, positions));
}

}  // namespace base64
