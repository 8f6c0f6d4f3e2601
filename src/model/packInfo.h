#pragma once
#include <memory>
#include <string>
#include <vector>
#include "model/crossword.h"

using PuzzleList = std::vector<CrosswordPtr>;

// A pack of consecutive levels shown together in the days scene.
class packInfo {
public:
    packInfo(int num, std::string name, std::shared_ptr<const PuzzleList> puzzles, int startLevel, int endLevel,
             int openLimit);

    int num;
    std::string name;
    std::shared_ptr<const PuzzleList> puzzles;  // the catalogue's whole list
    int startLevel, endLevel;                   // both included
    int numOfLevels;
    int openLimit;  // total stars needed before the pack opens

    // Always with the `allOpen` switch; else once the level before the pack is solved and the
    // stars reach the limit.
    bool isOpen() const;
};
