#pragma once

class crossword;

// Stars earned by each level, 0 to 3: three minus the board's unsolved clues, never going down.
namespace levelStars {

int get(int level);
// Applies the stars rule to the board's current counts; stores the stars only when they went up.
int update(int level, const crossword& board);
// The stars of levels 1 to the number of boards in the content.
int total();

}  // namespace levelStars
