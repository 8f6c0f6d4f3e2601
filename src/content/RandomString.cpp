/*
 * Turns a pattern character class into the list of bytes it holds and draws from that list, with
 * repeats possible. random gets the list from bytesOf, which has parse read a class on its first
 * use and keeps the result in a static map under the class text. The random numbers come from the
 * engine shared through eng::random, so each draw advances that engine.
 */
#include "content/RandomString.h"
#include "engine/core/random.h"
#include <bitset>
#include <cctype>
#include <map>
#include <random>
#include <vector>

namespace RandomString {

namespace {

using ByteSet = std::bitset<256>;

bool inEscape(unsigned char cls, int b) {
    unsigned char u = static_cast<unsigned char>(b);
    bool ascii = b < 128;  // the C locale: letters and the like are ASCII only
    switch (std::tolower(cls)) {
        case 'a': return ascii && std::isalpha(u);
        case 'c': return ascii && std::iscntrl(u);
        case 'd': return ascii && std::isdigit(u);
        case 'g': return ascii && std::isgraph(u);
        case 'l': return ascii && std::islower(u);
        case 'p': return ascii && std::ispunct(u);
        case 's': return ascii && std::isspace(u);
        case 'u': return ascii && std::isupper(u);
        case 'w': return ascii && std::isalnum(u);
        case 'x': return ascii && std::isxdigit(u);
        default: return b == cls;  // %. %% %- ... stand for themselves
    }
}

ByteSet parse(std::string_view body) {
    ByteSet set;
    size_t i = 0;
    bool complement = false;
    if (!body.empty() && body[0] == '^') {
        complement = true;
        i = 1;
    }
    while (i < body.size()) {
        unsigned char ch = static_cast<unsigned char>(body[i]);
        if (ch == '%' && i + 1 < body.size()) {
            unsigned char cls = static_cast<unsigned char>(body[i + 1]);
            // Only the listed letters have a complement: %D takes the 246 bytes that are not
            // digits, while %B is no named class and stands for B itself.
            bool named = std::isalpha(cls) &&
                         std::string_view("acdglpsuwx").find(char(std::tolower(cls))) != std::string_view::npos;
            for (int b = 0; b < 256; ++b) {
                bool in = inEscape(cls, b);
                if (named && std::isupper(cls)) in = !in;
                if (in) set.set(b);
            }
            i += 2;
        } else if (i + 2 < body.size() && body[i + 1] == '-') {
            unsigned char hi = static_cast<unsigned char>(body[i + 2]);
            // Both ends are included: a-c sets 97, 98 and 99, and a reversed range such as c-a
            // sets nothing. The counter is an int because an unsigned char could never pass a hi
            // of 255.
            for (int b = ch; b <= hi; ++b) set.set(b);
            i += 3;
        } else {
            // Also takes a % at the very end and a - with no byte after it.
            set.set(ch);
            ++i;
        }
    }
    // Flipped after all parts are joined, so ^%a%d leaves 256 - 62 = 194 bytes.
    if (complement) set.flip();
    return set;
}

const std::vector<unsigned char>& bytesOf(std::optional<std::string_view> charClass) {
    static std::map<std::string, std::vector<unsigned char>, std::less<>> cache;
    static const std::vector<unsigned char> every = [] {
        std::vector<unsigned char> v(256);
        for (int b = 0; b < 256; ++b) v[b] = static_cast<unsigned char>(b);
        return v;
    }();
    if (!charClass) return every;
    auto it = cache.find(*charClass);
    if (it != cache.end()) return it->second;
    ByteSet set = parse(*charClass);
    std::vector<unsigned char> bytes;
    for (int b = 0; b < 256; ++b)
        if (set.test(b)) bytes.push_back(static_cast<unsigned char>(b));
    // Entries of a std::map stay in place when others are added, so the returned reference remains
    // valid.
    return cache.emplace(std::string(*charClass), std::move(bytes)).first->second;
}

std::mt19937& engine() { return eng::random(); }

}  // namespace

std::string random(int length, std::optional<std::string_view> charClass) {
    const auto& bytes = bytesOf(charClass);
    if (bytes.empty() || length <= 0) return {};
    std::uniform_int_distribution<size_t> pick(0, bytes.size() - 1);
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) out += static_cast<char>(bytes[pick(engine())]);
    return out;
}

}  // namespace RandomString
