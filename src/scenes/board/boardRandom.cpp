/*
 * Turns one draw from the installed source, or else from the engine's generator, into a unit
 * number or a whole number in a range.
 */
#include "scenes/board/boardRandom.h"
#include "engine/core/random.h"
#include <algorithm>
#include <cmath>
#include <random>

namespace boardRandom {
namespace {

std::function<double()> g_source;

}  // namespace

double unit() {
    if (g_source) {
        double v = g_source();
        // A source's 1.0 becomes the largest double below 1; NaN and infinity become 0.
        return std::isfinite(v) ? std::clamp(v, 0.0, std::nextafter(1.0, 0.0)) : 0.0;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(eng::random());
}

int intIn(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + std::min(hi - lo, int(std::floor(unit() * double(hi - lo + 1))));
}

void setSource(std::function<double()> unitSource) { g_source = std::move(unitSource); }

}  // namespace boardRandom
