#pragma once
#include <nlohmann/json.hpp>

// The automation dump's view of the coin balance and of the back-navigation record.
namespace shellDumpFields {

// {"balance": n}
nlohmann::json coins();
// The record's fields; handlers show as whether they are set.
nlohmann::json backNavigation();
// Adds both fields to the dump (done at load; again is harmless).
void registerFields();

}  // namespace shellDumpFields
