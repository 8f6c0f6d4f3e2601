#pragma once
#include <string>
#include <vector>
#include "content/clue.h"

// The content table that ships with the app: the boards in the order of play, each with its
// clues, and the category headings. Its file format is described in res/content/README.md.
namespace contentTable {

// A damaged content cannot make a board larger than this on either side.
inline constexpr int kMaxSide = 64;

struct Board {
    std::string puzzleId;
    int rows = 1, cols = 1;
    std::vector<clue::Record> clues;
};

struct Table {
    std::vector<Board> boards;
    std::vector<std::string> headings;
    std::string season;  // the season's id, its Hijri year ("1448"); empty when the file names none
};

// Something in the file that is not of the format; the part is still read with a default.
struct Problem {
    std::string boardId;  // empty for the file as a whole; "#n" for a board without an id
    std::string clueId;   // empty for a board as a whole
    std::string message;
};

// Reads the table from its JSON text. Never fails: what cannot be read is left out or read
// as its default, and said in `problems` when given.
Table parse(const std::string& jsonText, std::vector<Problem>* problems = nullptr);
// The same from a file; a missing file is an empty table.
Table load(const std::string& path, std::vector<Problem>* problems = nullptr);
// The shipped content: res/content/puzzles.json.
std::string defaultPath();

// "BOARD CLUE: message", the way problems are printed and logged.
std::string describe(const Problem& p);

}  // namespace contentTable
