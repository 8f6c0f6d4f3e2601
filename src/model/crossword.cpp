/*
 * Tracks which cells of a board are filled and answers questions about its clues from that. The
 * constructor loads status from the store, clueSolved and revealLetter fill cells and write it
 * back whole, and isClueSolved reads it cell by cell. Filling cells does not touch numOfSolved;
 * updateNumOfSolvedClues has to be called to recount it. Letters and covered cells are derived
 * from the clues at first need by prepare.
 */
#include "model/crossword.h"
#include <algorithm>
#include "seasons/seasonStore.h"
#include "storage/comm_datasaver.h"

using nlohmann::json;

namespace {
// puzzle id -> {"content": one digit per cell, "solved": solved clues when written}
seasons::SeasonStore puzzlesStats("puzzles_stats_file", false);
}  // namespace

const char* orientationName(crossword::Orientation o) {
    switch (o) {
        case crossword::Orientation::across: return "across";
        case crossword::Orientation::down: return "down";
        default: return "none";
    }
}

crossword::crossword(Record r)
    : puzzleId(std::move(r.puzzleId)), rows(std::clamp(r.rows, 0, kMaxSide)), cols(std::clamp(r.cols, 0, kMaxSide)),
      acrossClues(std::move(r.acrossClues)), downClues(std::move(r.downClues)) {
    // Sizes status from rows and cols, so it can run only once those hold their clamped values.
    loadStatus();
}

void crossword::prepare() const {
    // The derived data is built once per board; changes made to the clue lists after this are not
    // picked up.
    if (prepared_) return;
    prepared_ = true;
    size_t n = static_cast<size_t>(rows * cols);
    available_.assign(n, 0);
    letters_.assign(n, std::string());
    all_ = acrossClues;
    all_.insert(all_.end(), downClues.begin(), downClues.end());
    for (const auto& cl : all_) {
        Cells cells = cl->getPositions();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!onBoard(cells[i])) continue;
            // Cell indices count from 1 and the vectors from 0, hence the minus one here and in
            // the other lookups.
            size_t k = static_cast<size_t>(indexOf(cells[i]) - 1);
            available_[k] = 1;
            letters_[k] = cl->letters()[i];  // down replaces across where they cross
        }
    }
}

CluePtr crossword::getClue(Orientation o, Cell c) const {
    if (o == Orientation::none) return nullptr;
    const auto& list = o == Orientation::across ? acrossClues : downClues;
    for (const auto& cl : list)
        if (cl->getPlacement() == c) return cl;
    return nullptr;
}

bool crossword::isAvailable(Cell c) const {
    if (!onBoard(c)) return false;
    prepare();
    return available_[static_cast<size_t>(indexOf(c) - 1)] != 0;
}

void crossword::fill(Cell c) {
    // Cells off the board are ignored, and filling a filled cell changes nothing, so crossing
    // clues can share one.
    if (onBoard(c)) status[static_cast<size_t>(indexOf(c) - 1)] = 1;
}

void crossword::clueSolved(const clue& cl) {
    for (Cell c : cl.getPositions()) fill(c);
    saveStatus();
}

void crossword::revealLetter(const clue& cl, int position, const std::string& letter) {
    (void)letter;
    Cells cells = cl.getPositions();
    // An answer of four cells accepts positions 1 to 4; for others nothing is filled or written.
    if (position < 1 || position > static_cast<int>(cells.size())) return;
    fill(cells[static_cast<size_t>(position - 1)]);
    saveStatus();
}

std::vector<crossword::ExposedLetter> crossword::getExposedLetters(const clue& cl) const {
    std::vector<ExposedLetter> out;
    Cells cells = cl.getPositions();
    // Positions are kept, not renumbered: with the first and third cells filled, the result has
    // indices 1 and 3.
    for (size_t i = 0; i < cells.size(); ++i)
        if (auto v = getCellValue(cells[i])) out.push_back({static_cast<int>(i) + 1, *v});
    return out;
}

std::optional<std::string> crossword::getCellValue(Cell c) const {
    if (!onBoard(c) || status[static_cast<size_t>(indexOf(c) - 1)] != 1) return std::nullopt;
    return getLetter(indexOf(c));
}

std::string crossword::getLetter(int index) const {
    prepare();
    if (index < 1 || index > rows * cols) return {};
    return letters_[static_cast<size_t>(index - 1)];
}

const std::vector<CluePtr>& crossword::allClues() const {
    prepare();
    return all_;
}

bool crossword::isClueSolved(const clue& cl) const {
    // One cell off the board keeps a clue unsolved for good, while a clue without cells counts as
    // solved.
    for (Cell c : cl.getPositions())
        if (!onBoard(c) || status[static_cast<size_t>(indexOf(c) - 1)] != 1) return false;
    return true;
}

void crossword::updateNumOfSolvedClues() {
    int n = 0;
    for (const auto& cl : allClues())
        if (isClueSolved(*cl)) ++n;
    numOfSolved = n;
}

crossword::Orientation crossword::orientation(const Cells& cells) const {
    // A single cell has no direction. From two cells on, only the first two decide, and the rest
    // are not checked.
    if (cells.size() < 2) return Orientation::none;
    return cells[0].row == cells[1].row ? Orientation::across : Orientation::down;
}

std::optional<Cell> crossword::cellsHead(Orientation o, const Cells& cells) const {
    if (o == Orientation::none || cells.empty() || !isAvailable(cells[0])) return std::nullopt;
    // Answers start at the right end (across) or the top (down) of their run of cells.
    Cell step = o == Orientation::across ? Cell{0, 1} : Cell{-1, 0};
    // Walks from the first swiped cell to the end of its run. Starting across at column 2 of a run
    // over columns 1 to 5, it steps through 3 and 4 and returns 5. A hole or the board's edge
    // makes isAvailable false and ends the walk.
    Cell head = cells[0];
    for (Cell next{head.row + step.row, head.col + step.col}; isAvailable(next);
         next = {next.row + step.row, next.col + step.col})
        head = next;
    return head;
}

CluePtr crossword::clueOfSwipe(const Cells& cells) const {
    Orientation o = orientation(cells);
    auto head = cellsHead(o, cells);
    return head ? getClue(o, *head) : nullptr;
}

void crossword::loadStatus() {
    // Cleared first, so a board without a usable record starts empty.
    status.assign(static_cast<size_t>(rows * cols), 0);
    numOfSolved = 0;
    json rec = puzzlesStats->get(puzzleId);
    if (!rec.is_object()) return;
    std::string content = jsonAs<std::string>(rec.value("content", json()), "");
    // Tolerates a length that does not fit the board: "101" on four cells gives 1, 0, 1, 0, and
    // surplus digits are dropped.
    for (size_t k = 0; k < status.size() && k < content.size(); ++k) status[k] = content[k] == '1' ? 1 : 0;
    numOfSolved = std::max(0, jsonAs<int>(rec.value("solved", json()), 0));
}

void crossword::saveStatus() const {
    std::string content;
    content.reserve(status.size());
    // Same cell order as loadStatus reads: 1, 0, 1, 0 becomes "1010".
    for (int s : status) content += s == 1 ? '1' : '0';
    puzzlesStats->set(puzzleId, json{{"content", content}, {"solved", numOfSolved}});
}

// loadStatus takes a value that is not an object as no record. Calling saveStatus on this board
// afterwards would store its old cells again.
void crossword::resetStatus() { puzzlesStats->set(puzzleId, nullptr); }
