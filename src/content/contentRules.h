#pragma once
#include <vector>
#include "content/contentTable.h"

// The rules the content must keep; the game trusts its content and never runs these itself.
namespace contentRules {

inline constexpr int kMaxBoards = 30;

// Every rule a table breaks, board by board and clue by clue in content order:
// - at most kMaxBoards boards, each with its own id;
// - every clue's cells on its board, and crossing clues with the same letter where they cross;
// - no two clues of a board with the same answer once spaces are removed, nor two starting at
//   the same cell in the same direction;
// - every clue keeps a cell that no later clue of the board (across clues first, then down
//   clues) covers;
// - answers (with at least one letter) and decoys of Arabic letters and spaces only.
std::vector<contentTable::Problem> check(const contentTable::Table& table);

// An Arabic letter, hamza forms and alef maqsura included; no marks, no tatweel.
bool isArabicLetter(char32_t cp);

}  // namespace contentRules
