#pragma once
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>

// The build's accounts, keys, identifiers and addresses (scrambling positions, store and
// social links, the time source, backend, ad and push ids): one JSON file shipped in the
// resources, res/settings.json, so none of them is written in code.
namespace build_settings {

inline constexpr const char* kFileName = "settings.json";

// Reads the file; on failure (missing, not a JSON object) logs it, keeps an empty table
// and returns false. Every value then reads as absent.
bool load(const std::string& path);
// The same from a text (tests, tools).
bool loadText(std::string_view text);
// The table; loaded from the resource directory on first use when nothing was loaded.
const nlohmann::json& all();
// Forgets the loaded table, so the next use loads the resource file again.
void reset();

// Replaces one value (the command line's backend address, a test's server); the table is
// loaded first when nothing was.
void set(std::string_view pointer, nlohmann::json v);

// A value by JSON pointer ("/links/ios/appPage"); null when absent.
nlohmann::json value(std::string_view pointer);
// A text value, or `def` when absent or not a text.
std::string text(std::string_view pointer, const std::string& def = "");

}  // namespace build_settings
