#pragma once
#include <functional>

// The board's chance: where tiles fly from and to, and whether the maker's games show.
namespace boardRandom {

// Uniform in [0, 1).
double unit();
// A whole number uniform in [lo, hi], both included.
int intIn(int lo, int hi);
// Draws from this source instead (tests); null: the run's generator.
void setSource(std::function<double()> unitSource);

}  // namespace boardRandom
