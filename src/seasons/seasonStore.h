#pragma once
#include <memory>
#include <string>
#include "storage/comm_datasaver.h"

namespace seasons {

// The file a season keeps a progress store in. The stores of the game before it had seasons are
// the first season's (1448) under their own names, so upgrading moves no file and cannot lose one;
// every later season adds its id ("level_stars.1449").
std::string seasonFileName(const std::string& name, const std::string& seasonId);

// A store of the player's progress that belongs to one season (stars, level map, fill states,
// solved words, revealed letters, removed decoys, paid hints): the active season's file, opened
// at its first use and again when the active season changes.
class SeasonStore {
public:
    SeasonStore(std::string name, bool encrypted) : name_(std::move(name)), encrypted_(encrypted) {}
    comm_datasaver::Store& get();
    comm_datasaver::Store* operator->() { return &get(); }
    comm_datasaver::Store& operator*() { return get(); }

private:
    std::string name_;
    bool encrypted_;
    std::string seasonId_;
    std::unique_ptr<comm_datasaver::ModuleStore> store_;
};

}  // namespace seasons
