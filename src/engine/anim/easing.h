#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// An easing maps (elapsed t, duration d, start b, change c) to a value; at t = d it gives b + c.
using Easing = std::function<float(float t, float d, float b, float c)>;

namespace easing {
float linear(float t, float d, float b, float c);
float inSine(float t, float d, float b, float c);
float outSine(float t, float d, float b, float c);
float inOutSine(float t, float d, float b, float c);
float inQuad(float t, float d, float b, float c);
float outQuad(float t, float d, float b, float c);
float inOutQuad(float t, float d, float b, float c);
float inCubic(float t, float d, float b, float c);
float outCubic(float t, float d, float b, float c);
float inOutCubic(float t, float d, float b, float c);
float inExpo(float t, float d, float b, float c);
float outExpo(float t, float d, float b, float c);
float inOutExpo(float t, float d, float b, float c);
float inBack(float t, float d, float b, float c);
float outBack(float t, float d, float b, float c);
float inOutBack(float t, float d, float b, float c);

// Named easings: the standard ones above plus any the game registers (its own curves).
void registerEasing(const std::string& name, Easing e);
// nullptr-like empty function when unknown.
Easing byName(const std::string& name);
std::vector<std::string> names();
}  // namespace easing

}  // namespace eng
