#pragma once
#include <functional>
#include <vector>

// Which board of the catalogue each level shows. Levels up to 40 show the board of their own
// number; later levels take a board no level uses yet, chosen at random. Once made, an entry
// never changes.
namespace levelMapper {

// The board number (from 1) of a level; stores the map when it gains an entry. With the debug
// switch on, the level number itself, and nothing is stored.
int getLevel(int level);
// Entry n - 1 is the board of level n; 0 where a level has none yet.
const std::vector<int>& levelsMap();
// Draws an index below n; null: uniformly at random.
void setRandomSource(std::function<size_t(size_t n)> pick);

}  // namespace levelMapper
