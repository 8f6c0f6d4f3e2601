#pragma once
#include <optional>
#include <string>

// What the player has paid for on each clue, by clue id: the parts shown of a split clue, the
// camera's opening, the map's zoom, a coloured flag, a shown second picture, a shadow's light.
// Kept in the plain store "clueHints_Stat".
namespace clueHintsState {

inline constexpr const char* kFileName = "clueHints_Stat";

// The stored number, or 0 (also for a stored value that is not a number).
double get(const std::string& clueId);
// Stores the value and writes the file at once; nothing removes the entry.
void set(const std::string& clueId, std::optional<double> value);

}  // namespace clueHintsState
