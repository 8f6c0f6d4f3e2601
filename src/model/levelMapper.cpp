#include "model/levelMapper.h"
#include "engine/core/random.h"
#include <random>
#include <set>
#include "config/app_configuration.h"
#include "model/crosswordDB.h"
#include "seasons/seasonStore.h"
#include "storage/comm_datasaver.h"

using nlohmann::json;

namespace levelMapper {

namespace {

seasons::SeasonStore mapper("level_mapper", false);
std::function<size_t(size_t)> randomSource;

// Levels beyond this are mapped to boards at random.
constexpr int kOwnBoardLevels = 40;
// Keeps a hostile file from asking for a huge list.
constexpr size_t kMaxLevels = 4096;

std::vector<int>& cached() {
    static std::vector<int> map;
    return map;
}

// The stored map as read now; entries that are not board numbers read as none.
const std::vector<int>& load() {
    auto& map = cached();
    map.clear();
    json stored = mapper->get("map");
    if (!stored.is_array()) return map;
    for (size_t i = 0; i < stored.size() && i < kMaxLevels; ++i) map.push_back(std::max(0, jsonAs<int>(stored[i], 0)));
    while (!map.empty() && map.back() == 0) map.pop_back();
    return map;
}

void save(const std::vector<int>& map) {
    json list = json::array();
    for (int b : map) list.push_back(b > 0 ? json(b) : json());
    mapper->set("map", list);
}

size_t pickBelow(size_t n) {
    if (randomSource) return randomSource(n) % n;
    return std::uniform_int_distribution<size_t>(0, n - 1)(eng::random());
}

// A board that no level uses yet: boards whose id begins with "w_" only when no other is left.
int unusedBoard(const std::vector<int>& map) {
    std::set<int> used(map.begin(), map.end());
    std::vector<int> plain, spare;
    const auto& list = crosswordDB::puzzles();
    for (size_t i = 0; i < list.size(); ++i) {
        int board = static_cast<int>(i) + 1;
        if (used.count(board)) continue;
        (list[i]->puzzleId.rfind("w_", 0) == 0 ? spare : plain).push_back(board);
    }
    const auto& from = plain.empty() ? spare : plain;
    if (from.empty()) return 0;
    return from[pickBelow(from.size())];
}

}  // namespace

const std::vector<int>& levelsMap() { return load(); }

int getLevel(int level) {
    if (app_configuration::getBool(app_configuration::debugKey)) return level;
    std::vector<int> map = load();
    if (level >= 1 && static_cast<size_t>(level) <= map.size() && map[static_cast<size_t>(level) - 1] > 0)
        return map[static_cast<size_t>(level) - 1];
    if (level < 1 || static_cast<size_t>(level) > kMaxLevels) return level;
    int board = level <= kOwnBoardLevels ? level : unusedBoard(map);
    // Every board taken: the level has no board of its own (the content never has that many levels).
    if (board == 0) return 0;
    if (map.size() < static_cast<size_t>(level)) map.resize(static_cast<size_t>(level), 0);
    map[static_cast<size_t>(level) - 1] = board;
    save(map);
    cached() = map;
    return board;
}

void setRandomSource(std::function<size_t(size_t n)> pick) { randomSource = std::move(pick); }

}  // namespace levelMapper
