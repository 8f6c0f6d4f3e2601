#pragma once
#include <nlohmann/json.hpp>

// How two devices' progress becomes one. A record is
//   {"seasons": {SEASON_ID: {STORE: table, ..., "progress": {KEY: n}}},
//    "ledger": [coin entries], "daily": {"lastOpenedDay": n, "aggregateOpens": n}}
// and merging never loses what either side has: stars, solved cells, revealed letters and
// removed decoys take the union or the larger; coin entries are united by id; the daily gift's
// keys come from the later day. A value of the wrong kind loses to one of the right kind.
namespace progressMerge {

struct SyncedStore {
    const char* name;
    bool encrypted;
};
// The stores of a season that travel with the account.
inline constexpr SyncedStore kStores[] = {{"level_stars", true},
                                          {"puzzles_stats_file", false},
                                          {"clues_stats_file", false},
                                          {"clueHints_Stat", false},
                                          {"level_mapper", false}};
// Settings that are progress (the larger wins); sound and notifications stay per device.
inline constexpr const char* kProgressKeys[] = {"maxSolvedLevelKey", "maxOpenedPack"};
inline constexpr const char* kProgress = "progress";

// One store's tables by its rule.
nlohmann::json mergeStore(const std::string& name, const nlohmann::json& a, const nlohmann::json& b);
// The union of two ledgers by entry id, ordered by time and id whatever the order of merging;
// entries without an id are dropped.
nlohmann::json mergeLedger(const nlohmann::json& a, const nlohmann::json& b);
// The daily gift's keys of the later day (day of the year; the 1st of January follows the 31st
// of December).
nlohmann::json mergeDaily(const nlohmann::json& a, const nlohmann::json& b);
// Two whole records; either may be null (no record yet).
nlohmann::json merge(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace progressMerge
