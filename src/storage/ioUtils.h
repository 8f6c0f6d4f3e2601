#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"

// Whole-file reading and writing in the documents directory, plain or scrambled JSON.
// Every name is a file name there; no extension is added.
namespace ioUtils {

// The full path for a name, or empty when there is no documents directory.
std::string pathFor(const std::string& name);

std::optional<std::string> readFile(const std::string& name);
// The read with its outcome: missing, unreadable or larger than maxBytes are told apart.
eng::FileRead readFileChecked(const std::string& name, size_t maxBytes);
// Replaces the file through a temporary file and a rename: a crash in mid-write leaves the
// old content. False when nothing was written.
bool writeToFile(const std::string& text, const std::string& name);
bool writeObjToFile(const nlohmann::json& obj, const std::string& name, bool encrypted);
std::optional<nlohmann::json> readObjFromFile(const std::string& name, bool encrypted);

// The file's text for a table, and back; nothing when the text does not decode.
std::string encodeObj(const nlohmann::json& obj, bool encrypted);
std::optional<nlohmann::json> decodeObj(std::string_view text, bool encrypted);

// The JSON text of a value ("nil" when there is none) to the console.
void print(const std::optional<nlohmann::json>& value);

}  // namespace ioUtils
