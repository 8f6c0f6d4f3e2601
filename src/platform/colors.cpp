/*
 * Turns colour texts into engine colours: parse() reports a bad text by an empty result, and
 * toRGB() turns that into BadColor.
 */
#include "platform/colors.h"

namespace colors {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<eng::Color> parse(std::string_view hex) {
    if (hex.size() != 9 || hex[0] != '#') return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        int hi = hexDigit(hex[1 + 2 * i]), lo = hexDigit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[i] = float(hi * 16 + lo) / 255.f;
    }
    // The text starts with alpha, Color ends with it: "#ff0163a2" gives c = {1, 1/255, 99/255,
    // 162/255}, returned as red 1/255, green 99/255, blue 162/255, alpha 1.
    return eng::Color{c[1], c[2], c[3], c[0]};
}

eng::Color toRGB(std::string_view hex) {
    if (auto c = parse(hex)) return *c;
    throw BadColor();
}

eng::Color header() { return {0.2f, 0.71f, 0.898f, 1}; }
eng::Color mainButtons() { return {0.2f, 0.71f, 0.898f, 1}; }
eng::Color mainButtonsPressed() { return {0, 0.6f, 0.8f, 1}; }

}  // namespace colors
