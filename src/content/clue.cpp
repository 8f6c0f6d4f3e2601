/*
 * Builds one word of a board from its content record, works out its letters and cells, and keeps
 * its remaining decoys in a store under clueId. The constructor makes the id before it calls
 * loadStatus, which looks the decoys up by that id and may replace the record's. removeExtra
 * writes to the same key, so a clue built later for the same board, cell and direction starts with
 * the reduced decoys.
 */
#include "content/clue.h"
#include <algorithm>
#include <cctype>
#include "content/stringUtils.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "seasons/seasonId.h"
#include "seasons/seasonStore.h"
#include "storage/comm_datasaver.h"

namespace {
// clue id -> the decoys left after a removal hint
seasons::SeasonStore cluesStats("clues_stats_file", false);

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

clue::clue(const std::string& boardId, const Record& rec)
    : row(rec.r), col(rec.c), direction(rec.d == DIRECTION_DOWN ? DIRECTION_DOWN : DIRECTION_ACROSS), title(rec.t),
      question(rec.q), q2(rec.q2), sp(rec.sp), tSize(rec.tSize), answer(rec.a), param(rec.p), extra(rec.e),
      clueId(makeId(boardId, rec.r, rec.c, direction)) {
    letters_ = lettersOf(answer);
    loadStatus();
}

std::vector<std::string> clue::lettersOf(const std::string& answer) {
    std::vector<std::string> out;
    for (auto& ch : stringUtils::strToArr(answer))
        if (ch != " ") out.push_back(std::move(ch));
    return out;
}

// Across answers lower the column: three letters from row 2, column 5 take columns 5, 4 and 3.
// Cells are not held to a board here, so a column can fall below 1.
Cells clue::positionsOf(Cell first, int direction, int length) {
    Cells out;
    out.reserve(static_cast<size_t>(std::max(0, length)));
    for (int i = 0; i < length; ++i)
        out.push_back(direction != DIRECTION_DOWN ? Cell{first.row, first.col - i} : Cell{first.row + i, first.col});
    return out;
}

std::string clue::picturePath(const std::string& name) {
    // The name is checked against x/ first and the result again against the season folder; the
    // season's picture is used only if its file exists.
    if (auto p = eng::pathInside("x", name)) {
        // A downloaded season's pictures come from its folder, the shipped ones from the resources.
        if (std::string folder = seasons::activeSeasonFolder(); !folder.empty())
            if (auto own = eng::pathInside(folder, *p); own && eng::fileExists(*own)) return *own;
        return *p;
    }
    eng::logLine("content: picture \"" + name + "\" is outside x/, left out");
    return "";
}

std::string clue::makeId(const std::string& boardId, int row, int col, int direction) {
    return boardId + ":" + std::to_string(row) + (direction == DIRECTION_DOWN ? "|" : "-") + std::to_string(col);
}

Cells clue::getPositions() const { return positionsOf({row, col}, direction, answerLen()); }

std::string clue::getAnswer(bool noSpaces) const {
    if (!noSpaces) return answer;
    std::string out;
    // Drops white space of several kinds, while lettersOf leaves out only the plain space. The
    // cast keeps bytes above 127 within the range isspace accepts.
    for (char ch : answer)
        if (!std::isspace(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

bool clue::isImage() const { return contains(question, ".png") || contains(question, ".jpg"); }
bool clue::isCam() const { return contains(question, "cam/"); }
bool clue::isFlag() const { return contains(question, "flg/"); }
bool clue::isMap() const { return contains(question, "map/"); }
bool clue::isThel() const { return contains(question, "thel/"); }
bool clue::isEqu() const { return contains(question, "equ/"); }
bool clue::isZoom() const { return contains(question, "clz/"); }

void clue::removeExtra(const std::vector<std::string>& lettersToRemove) {
    auto chars = stringUtils::strToArr(extra);
    for (const auto& letter : lettersToRemove) {
        for (auto it = chars.begin(); it != chars.end(); ++it) {
            if (*it == letter) {
                chars.erase(it);
                // erase invalidates the iterator, so the search must end here; it also limits each
                // requested letter to one removal.
                break;
            }
        }
    }
    extra.clear();
    for (const auto& ch : chars) extra += ch;
    saveStatus();
    eng::logDebug("", "removeExtra " + extra);
}

void clue::loadStatus() {
    // a damaged value is ignored: the content's decoys stay
    auto stored = cluesStats->get(clueId);
    // An empty stored text counts too, so a clue whose decoys were all removed stays without them.
    if (stored.is_string()) extra = stored.get<std::string>();
}

void clue::saveStatus() const { cluesStats->set(clueId, extra); }
