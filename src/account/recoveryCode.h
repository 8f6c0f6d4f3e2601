#pragma once
#include <optional>
#include <string>

// The recovery code as the player sees and types it: letters and digits that cannot be taken
// for one another (no 0/O, 1/I/L), shown in groups of four. The server draws it; its first
// kLookupLength letters find the account, the rest is the secret.
namespace recoveryCode {

inline constexpr const char* kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr size_t kLookupLength = 6;
inline constexpr size_t kLength = 24;
inline constexpr size_t kGroup = 4;

// The code in groups of four joined by "-"; a text that is no code comes back as it is.
std::string grouped(const std::string& code);
// A typed code without its spaces and dashes, in capitals; nothing when it cannot be a code
// (a wrong length, a letter outside the alphabet).
std::optional<std::string> normalised(const std::string& typed);

}  // namespace recoveryCode
