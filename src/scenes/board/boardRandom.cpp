#include "scenes/board/boardRandom.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace boardRandom {
namespace {

std::function<double()> g_source;

std::mt19937& generator() {
    static std::mt19937 g(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return g;
}

}  // namespace

double unit() {
    if (g_source) {
        double v = g_source();
        return std::isfinite(v) ? std::clamp(v, 0.0, std::nextafter(1.0, 0.0)) : 0.0;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}

int intIn(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + std::min(hi - lo, int(std::floor(unit() * double(hi - lo + 1))));
}

void setSource(std::function<double()> unitSource) { g_source = std::move(unitSource); }

}  // namespace boardRandom
