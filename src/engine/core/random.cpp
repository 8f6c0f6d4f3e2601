/*
 * Holds one generator, seeded from random_device on first use.
 */
#include "engine/core/random.h"

namespace eng {

std::mt19937& random() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void seedRandom(std::uint32_t seed) { random().seed(seed); }

}  // namespace eng
