/*
 * Computes the standard easing curves and keeps a table that finds them, and any curves added
 * later, by name. Each curve brings the elapsed time to a fraction of the duration, shapes it,
 * then scales by the change c and adds the start b. A duration of zero or less gives the end value
 * at once, which also keeps the division by d from being reached. Apart from the exponential ones,
 * the curves do not clamp t, so the caller keeps it within 0 to d.
 */
#include "engine/anim/easing.h"
#include <cmath>
#include <map>

namespace eng::easing {

// How far the back curves swing past their ends. With this value inBack is lowest at about 0.42 of
// the duration, at b - 0.1 * c.
static constexpr float kBack = 1.70158f;

float linear(float t, float d, float b, float c) { return d <= 0 ? b + c : c * t / d + b; }
float inSine(float t, float d, float b, float c) {
    return d <= 0 ? b + c : -c * std::cos(t / d * float(M_PI) / 2) + c + b;
}
float outSine(float t, float d, float b, float c) { return d <= 0 ? b + c : c * std::sin(t / d * float(M_PI) / 2) + b; }
float inOutSine(float t, float d, float b, float c) {
    return d <= 0 ? b + c : -c / 2 * (std::cos(float(M_PI) * t / d) - 1) + b;
}
float inQuad(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t /= d;
    return c * t * t + b;
}
float outQuad(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t /= d;
    return -c * t * (t - 2) + b;
}
float inOutQuad(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    // Time now runs from 0 to 2, one unit for each half. At three quarters of d it is 1.5, then
    // 0.5 after the shift below, and the result is b + 0.875 * c.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
float inCubic(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t /= d;
    return c * t * t * t + b;
}
float outCubic(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float inOutCubic(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
float inExpo(float t, float d, float b, float c) {
    // The power never reaches 0 or 1 exactly where a curve needs it: at t = 0 it is 2^-10, about
    // 0.001 of c. The ends are therefore returned directly.
    if (d <= 0 || t >= d) return b + c;
    return t <= 0 ? b : c * std::pow(2.f, 10 * (t / d - 1)) + b;
}
float outExpo(float t, float d, float b, float c) {
    if (d <= 0 || t >= d) return b + c;
    return c * (-std::pow(2.f, -10 * t / d) + 1) + b;
}
float inOutExpo(float t, float d, float b, float c) {
    if (d <= 0 || t >= d) return b + c;
    if (t <= 0) return b;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2.f, 10 * (t - 1)) + b;
    return c / 2 * (-std::pow(2.f, -10 * (t - 1)) + 2) + b;
}
float inBack(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t /= d;
    return c * t * t * ((kBack + 1) * t - kBack) + b;
}
float outBack(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    t = t / d - 1;
    return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
float inOutBack(float t, float d, float b, float c) {
    if (d <= 0) return b + c;
    // Each half covers only c / 2, so the swing is enlarged to make up for it: the dip is again
    // about 0.1 * c.
    float s = kBack * 1.525f;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

// A local static is built on the first call, so a registration made during another module's static
// initialization, as stringUtils does, already finds the table filled.
static std::map<std::string, Easing>& table() {
    static std::map<std::string, Easing> t = {
        {"linear", linear},       {"inSine", inSine},         {"outSine", outSine},     {"inOutSine", inOutSine},
        {"inQuad", inQuad},       {"outQuad", outQuad},       {"inOutQuad", inOutQuad}, {"inCubic", inCubic},
        {"outCubic", outCubic},   {"inOutCubic", inOutCubic}, {"inExpo", inExpo},       {"outExpo", outExpo},
        {"inOutExpo", inOutExpo}, {"inBack", inBack},         {"outBack", outBack},     {"inOutBack", inOutBack},
    };
    return t;
}

// An existing name is replaced, the built-in ones included.
void registerEasing(const std::string& name, Easing e) { table()[name] = std::move(e); }

Easing byName(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? Easing{} : it->second;
}

std::vector<std::string> names() {
    std::vector<std::string> v;
    for (auto& [k, e] : table()) v.push_back(k);
    return v;
}

}  // namespace eng::easing
