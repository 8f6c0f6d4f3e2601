#pragma once
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"

// The downloadable configuration file: one scrambled JSON object at `farseLink`, kept as
// downloaded in "gc".
namespace comm_Farse {

inline constexpr const char* kCacheFile = "gc";
inline constexpr const char* kRefreshMark = "FARSE_LAST_REFRESH";
inline constexpr double kDefaultTtlHours = 2;

// Stores the download link.
void init(const std::string& link);
const std::string& downloadLink();
// Downloads when the copy is stale; else, when nothing is in memory yet, loads "gc". Without a
// link (an install that never walked the sources) it only loads "gc".
void refresh();
// The copy's value; no copy, no key, null or false give `def`.
nlohmann::json getVal(const std::string& key, const nlohmann::json& def);

std::shared_ptr<app_configuration::Source> source();
nlohmann::json dump();
void resetRun();

}  // namespace comm_Farse
