#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/display/text_object.h"

namespace stringUtils {

namespace {
// Bytes of the character starting at i; a lone last byte stands alone.
size_t charSize(std::string_view text, size_t i) { return (text[i] == ' ' || i + 1 == text.size()) ? 1 : 2; }
}  // namespace

std::vector<std::string> strToArr(std::string_view text) {
    std::vector<std::string> out;
    out.reserve(text.size() / 2 + 1);
    size_t i = 0;
    while (i < text.size()) {
        size_t n = charSize(text, i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

int strLen(std::string_view text) {
    int n = 0;
    size_t i = 0;
    while (i < text.size()) {
        i += charSize(text, i);
        ++n;
    }
    return n;
}

std::optional<std::string> charAt(std::string_view text, int pos) {
    if (pos < 1) return std::nullopt;
    size_t i = 0;
    for (int k = 1; i < text.size(); ++k) {
        size_t n = charSize(text, i);
        if (k == pos) return std::string(text.substr(i, n));
        i += n;
    }
    return std::nullopt;
}

void fixTextSize(eng::Text& text, float maxSize, float maxWidth, float maxHeight) {
    float lo = 10, hi = maxSize;
    bool tried = false;
    while (hi - lo > 1) {
        float mid = (lo + hi) / 2;
        text.setFontSize(mid);
        tried = true;
        if (text.width() > maxWidth || text.height() > maxHeight) hi = mid;
        else lo = mid;
    }
    // The last size tried may be one that did not fit; the low bound always did (or is the floor).
    if (tried && text.style().size != lo) text.setFontSize(lo);
}

float inOutCubicOvershoot(float t, float d, float b, float c) {
    constexpr float s = 2.8f;
    auto f = [](float y) { return (s + 1) * y * y * y - s * y * y; };
    float x = d > 0 ? t / d : 1;
    float curve = x < 0.5f ? f(2 * x) / 2 : (1 - f(2 - 2 * x)) / 2 + 0.5f;
    return b + curve * c;
}

float overShoot(float t, float d, float b, float c) {
    float x = d > 0 ? t / d : 1;
    float x2 = x * x, x3 = x2 * x;
    return b + c * (14.9975f * x3 * x2 - 35.8925f * x2 * x2 + 24.595f * x3 - 2.7f * x2);
}

void registerEasings() {
    eng::easing::registerEasing("inOutCubicOvershoot", inOutCubicOvershoot);
    eng::easing::registerEasing("overShoot", overShoot);
}

namespace {
// Every animation that names these curves runs after this module is linked in.
[[maybe_unused]] const bool registered = (registerEasings(), true);
}  // namespace

}  // namespace stringUtils
