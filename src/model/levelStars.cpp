/*
 * Keeps the best star count reached on each level, worked out from the clues still unsolved on its
 * board.
 */
#include "model/levelStars.h"
#include <algorithm>
#include "model/crossword.h"
#include "model/crosswordDB.h"
#include "seasons/seasonStore.h"
#include "storage/comm_datasaver.h"

namespace levelStars {

namespace {
// level -> stars
seasons::SeasonStore stars("level_stars", true);
}  // namespace

int get(int level) { return std::clamp(stars->getAs<int>(level, 0), 0, 3); }

int update(int level, const crossword& board) {
    int current = get(level);
    int unsolved = board.getNumOfClues() - board.getNumOfSolvedClues();
    // One unsolved clue gives 2 stars. Five give -2, which cannot exceed the stored count, so
    // nothing is written.
    int candidate = std::min(3 - unsolved, 3);
    if (candidate <= current) return current;
    stars->set(level, candidate);
    return candidate;
}

int total() {
    int sum = 0;
    int boards = static_cast<int>(crosswordDB::puzzles().size());
    for (int level = 1; level <= boards; ++level) sum += get(level);
    return sum;
}

}  // namespace levelStars
