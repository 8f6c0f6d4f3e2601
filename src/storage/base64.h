#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 and the game's scrambled form of it: after each of six positions of the
// Base64 text one random capital letter is inserted. The servers that produce the downloaded
// configuration and answer-information files use the same positions.
namespace base64 {

using Positions = std::vector<int>;  // 1-based, strictly ascending

// A-Z a-z 0-9 + /, "=" padding, no line breaks.
std::string encode(std::string_view bytes);
// Nothing when the text is not Base64: a character outside the alphabet, misplaced padding,
// or an incomplete last group. Line breaks are skipped.
std::optional<std::string> decode(std::string_view text);

// The build's six positions (res/settings.json "scramblePositions"). When the setting is
// missing or not six ascending positive numbers the list is empty, which logs once.
Positions defaultPositions();
// Checks a position list: exactly six, positive, strictly ascending.
bool validPositions(const Positions& p);

std::string encodeEncrypt(std::string_view text);
std::string encodeEncrypt(std::string_view text, const Positions& positions);
std::optional<std::string> decodeEncrypt(std::string_view scrambled);
std::optional<std::string> decodeEncrypt(std::string_view scrambled, const Positions& positions);

// The two halves of the scrambled form on Base64 text, for tests and tools.
std::string scramble(std::string_view b64, const Positions& positions);
std::string unscramble(std::string_view scrambled, const Positions& positions);

}  // namespace base64
