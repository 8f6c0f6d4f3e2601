#pragma once
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "content/clue.h"
#include "model/crossword.h"

// How the board and the puzzle scene tell each other which board and clue they mean. Scene
// parameters are JSON, so they carry the level number and the clue's id; each scene finds the
// board and the clue again in the run's catalogue, where the board's fill state lives.
//
//   board -> puzzle:           {"levelNum": n, "clueId": "<id>"}
//   puzzle -> board (answered): {"levelNum": n, "clueId": "<id>", "solved": true}
//   puzzle -> board (left):     {"levelNum": n, "clueId": "<id>"} (also as Back's returnParams)
//   days -> board:              {"levelNum": n}
//   board -> days:              {"level": n}
namespace boardParams {

inline constexpr const char* kLevelNum = "levelNum";
inline constexpr const char* kClueId = "clueId";
inline constexpr const char* kSolved = "solved";
inline constexpr const char* kLevel = "level";

// A level number from 1 in the parameters, or nothing when absent or not a whole number.
std::optional<int> levelOf(const nlohmann::json& params, const char* key = kLevelNum);
std::optional<std::string> clueIdOf(const nlohmann::json& params);
bool solvedOf(const nlohmann::json& params);

// The board a level shows: the catalogue's board at the number the level map gives; null when
// the catalogue has none.
CrosswordPtr boardOfLevel(int level);
// The clue of the board with that id, or null.
CluePtr clueById(const crossword& board, const std::string& id);

nlohmann::json toPuzzle(int level, const clue& cl);

}  // namespace boardParams
