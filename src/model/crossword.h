#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/cell.h"
#include "content/clue.h"
#include "content/contentTable.h"

// One board: its size, its across and down clues and which of its cells are filled. A cell is
// filled by answering a clue through it or by a revealed letter; a clue is solved when all its
// cells are filled, however they came to be.
class crossword {
public:
    enum class Orientation { none, across, down };
    static constexpr int kMaxSide = contentTable::kMaxSide;

    struct Record {
        std::string puzzleId;
        int rows = 0, cols = 0;
        std::vector<CluePtr> acrossClues, downClues;
    };

    struct ExposedLetter {
        int index = 0;  // position in the answer, from 1
        std::string letter;
        bool operator==(const ExposedLetter&) const = default;
    };

    // Loads the stored status of the board.
    explicit crossword(Record record);

    std::string puzzleId;
    int rows, cols;
    std::vector<CluePtr> acrossClues, downClues;
    std::vector<int> status;  // by cell index - 1: 1 filled, 0 not
    int numOfSolved = 0;

    // The clue of that orientation whose first letter is at the cell, or null.
    CluePtr getClue(Orientation o, Cell c) const;
    bool isAvailable(Cell c) const;
    // Fills every cell of the clue and writes the status.
    void clueSolved(const clue& cl);
    // Fills the cell of the answer's letter at `position` (from 1) and writes the status. The
    // cell shows its answer letter; `letter` is the one the hint revealed, the same by design.
    void revealLetter(const clue& cl, int position, const std::string& letter);
    std::vector<ExposedLetter> getExposedLetters(const clue& cl) const;
    // The cell's answer letter when the cell is filled.
    std::optional<std::string> getCellValue(Cell c) const;
    // The answer letter of a cell index; empty for a hole.
    std::string getLetter(int index) const;
    // Across clues, then down clues.
    const std::vector<CluePtr>& allClues() const;
    int getNumOfClues() const { return static_cast<int>(acrossClues.size() + downClues.size()); }
    bool isClueSolved(const clue& cl) const;
    void updateNumOfSolvedClues();
    int getNumOfSolvedClues() const { return numOfSolved; }
    bool isSolved() const { return numOfSolved == getNumOfClues(); }

    // Swipe to clue: the orientation of the swiped cells, the head of the word they lie in
    // (its right end across, its top down) and the clue that starts there.
    Orientation orientation(const Cells& cells) const;
    std::optional<Cell> cellsHead(Orientation o, const Cells& cells) const;
    CluePtr clueOfSwipe(const Cells& cells) const;

    void loadStatus();
    void saveStatus() const;
    // Forgets the board's stored record (the cells in memory stay as they are).
    void resetStatus();

    bool onBoard(Cell c) const { return cellOnBoard(c, rows, cols); }
    int indexOf(Cell c) const { return cellToIndex(c, rows, cols); }

private:
    // Worked out on first use: covered cells, answer letters by cell, the list of all clues.
    void prepare() const;
    void fill(Cell c);
    mutable bool prepared_ = false;
    mutable std::vector<char> available_;
    mutable std::vector<std::string> letters_;
    mutable std::vector<CluePtr> all_;
};

using CrosswordPtr = std::shared_ptr<crossword>;

const char* orientationName(crossword::Orientation o);
