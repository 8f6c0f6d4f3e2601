/*
 * Reads the level, clue id and solved flag out of scene parameters, giving nothing or false for a
 * missing or mistyped field, and looks up the board and clue they stand for.
 */
#include "scenes/board/boardParams.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"

namespace boardParams {

std::optional<int> levelOf(const nlohmann::json& params, const char* key) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find(key);
    if (it == params.end() || !it->is_number_integer()) return std::nullopt;
    // Read as 64 bits so that the range check comes before the narrowing: 3000000000 gives nothing
    // instead of a wrapped int. A float such as 2.0 has already been refused above.
    long long v = it->get<long long>();
    if (v < 1 || v > 100000) return std::nullopt;
    return int(v);
}

std::optional<std::string> clueIdOf(const nlohmann::json& params) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find(kClueId);
    if (it == params.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool solvedOf(const nlohmann::json& params) {
    if (!params.is_object()) return false;
    auto it = params.find(kSolved);
    return it != params.end() && it->is_boolean() && it->get<bool>();
}

CrosswordPtr boardOfLevel(int level) {
    // An empty catalogue is answered here, before the level map is asked.
    if (level < 1 || crosswordDB::puzzles().empty()) return nullptr;
    return crosswordDB::puzzleAt(levelMapper::getLevel(level));
}

CluePtr clueById(const crossword& board, const std::string& id) {
    for (const auto& c : board.allClues())
        if (c && c->clueId == id) return c;
    return nullptr;
}

nlohmann::json toPuzzle(int level, const clue& cl) { return {{kLevelNum, level}, {kClueId, cl.clueId}}; }

}  // namespace boardParams
