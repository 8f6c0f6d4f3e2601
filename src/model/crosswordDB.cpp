/*
 * Turns the content table into boards and packs and keeps the result for the run. The accessors go
 * through current(), which loads the table and calls build when run is empty. The content path and
 * the Ramadan source are read only at that moment, so they must be set before the first use or be
 * followed by reset().
 */
#include "model/crosswordDB.h"
#include <optional>
#include "calendar/ramadan.h"
#include "content/stringUtils.h"
#include "engine/core/log.h"

namespace crosswordDB {

namespace {

std::function<bool()> ramadanSource;
std::string contentPath;
// puzzles() and packs() hand out references into this, so callers must not hold them across
// reset().
std::optional<Catalogue> run;

bool inRamadanModeNow() { return ramadanSource ? ramadanSource() : ramadan::inRamadanMode(); }

// The first two boards offer two decoys fewer than the content lists.
std::string shortenedDecoys(const std::string& decoys) {
    auto chars = stringUtils::strToArr(decoys);
    std::string out;
    // Five entries keep the first three; two or fewer give an empty string. Adding to i avoids
    // size() - 2, which would wrap round for short lists.
    for (size_t i = 0; i + 2 < chars.size(); ++i) out += chars[i];
    return out;
}

const Catalogue& current() {
    if (!run) {
        std::vector<contentTable::Problem> problems;
        std::string path = contentPath.empty() ? contentTable::defaultPath() : contentPath;
        contentTable::Table table = contentTable::load(path, &problems);
        // Problems are only logged; the catalogue is still built from the table that load
        // returned.
        for (const auto& p : problems) eng::logWarning(path, contentTable::describe(p));
        run = build(table, inRamadanModeNow());
    }
    return *run;
}

}  // namespace

const std::vector<PackDefinition>& packDefinitions() {
    static const std::vector<PackDefinition> defs = {{30, 0}};
    return defs;
}

Catalogue build(const contentTable::Table& content, bool inRamadanMode) {
    auto list = std::make_shared<PuzzleList>();
    list->reserve(content.boards.size());
    int n = 0;
    for (const auto& board : content.boards) {
        ++n;
        crossword::Record rec{board.puzzleId, board.rows, board.cols, {}, {}};
        for (const auto& record : board.clues) {
            CluePtr cl;
            if (n <= 2) {
                // The content is const, so the shortened decoys go into a copy of the record.
                clue::Record shorter = record;
                shorter.e = shortenedDecoys(record.e);
                cl = std::make_shared<clue>(board.puzzleId, shorter);
            } else {
                cl = std::make_shared<clue>(board.puzzleId, record);
            }
            (cl->isCross() ? rec.acrossClues : rec.downClues).push_back(std::move(cl));
        }
        list->push_back(std::make_shared<crossword>(std::move(rec)));
    }

    Catalogue cat;
    cat.puzzles = list;
    const int last = static_cast<int>(list->size());
    const auto& defs = packDefinitions();
    int start = 1;
    // Packs follow the definitions while boards remain; the first pack is always made.
    for (size_t k = 0; k < defs.size(); ++k) {
        // The first pack runs from 1 to 30, or to 12 when there are only 12 boards. Without boards
        // it runs from 1 to 0 and so has no levels.
        int end = std::min(start + defs[k].length - 1, last);
        std::string name = inRamadanMode ? kRamadanPackName : kPackName;
        cat.packs.emplace_back(static_cast<int>(k) + 1, name, list, start, end, defs[k].openLimit);
        // Stops once the last board is covered, as a further pack would start beyond it.
        if (end >= last) break;
        start += defs[k].length;
    }
    return cat;
}

const PuzzleList& puzzles() { return *current().puzzles; }
const std::vector<packInfo>& packs() { return current().packs; }

CrosswordPtr puzzleAt(int boardNumber) {
    const auto& list = puzzles();
    if (boardNumber < 1 || boardNumber > static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(boardNumber - 1)];
}

void setRamadanModeSource(std::function<bool()> inRamadanMode) { ramadanSource = std::move(inRamadanMode); }
void setContentPath(std::string path) { contentPath = std::move(path); }
// The content path and the Ramadan source stay set and serve the next build.
void reset() { run.reset(); }

}  // namespace crosswordDB
