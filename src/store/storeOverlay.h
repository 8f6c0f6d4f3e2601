#pragma once
#include <string>

// Where other screens open the hints store overlay. It is found by its scene name, so a build
// without it simply has no store to offer.
namespace storeOverlay {

inline constexpr const char* kName = "popup_GetHints";

bool exists();
// Opens it modally with a method ("all", "share"); nothing when it does not exist.
void open(const std::string& method);

}  // namespace storeOverlay
