#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "content/contentTable.h"
#include "model/packInfo.h"

// The catalogue: one board per content board in content order (position n is puzzle number
// n), and the packs that group the levels. Built once, at first use, and kept for the run.
namespace crosswordDB {

inline constexpr const char* kRamadanPackName = "شهر رمضــان";
inline constexpr const char* kPackName = "المجموعة الأولى";

struct PackDefinition {
    int length;
    int openLimit;
};
// One pack of the thirty days of Ramadan, open from the start.
const std::vector<PackDefinition>& packDefinitions();

struct Catalogue {
    std::shared_ptr<const PuzzleList> puzzles = std::make_shared<PuzzleList>();
    std::vector<packInfo> packs;
};

// Builds the boards and packs of a content; the Ramadan mode names the pack.
Catalogue build(const contentTable::Table& content, bool inRamadanMode);

// The run's catalogue, from the shipped content.
const PuzzleList& puzzles();
const std::vector<packInfo>& packs();
// The board of a board number from 1, or null outside the catalogue.
CrosswordPtr puzzleAt(int boardNumber);

// Where the Ramadan mode comes from when the catalogue is built; null: the Ramadan calendar.
void setRamadanModeSource(std::function<bool()> inRamadanMode);
// The content file to build from; empty: the shipped one.
void setContentPath(std::string path);
// Forgets the run's catalogue, as a restart would; the next use builds it again.
void reset();

}  // namespace crosswordDB
