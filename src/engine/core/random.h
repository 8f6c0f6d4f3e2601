#pragma once
#include <cstdint>
#include <random>

namespace eng {
// The process's one source of randomness: unpredictable by default, repeatable after seedRandom,
// so a scripted run (trays, fly-ins, picks) can be replayed exactly.
std::mt19937& random();
void seedRandom(std::uint32_t seed);
}  // namespace eng
