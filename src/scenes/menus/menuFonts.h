#pragma once
#include <string>

// The fonts the player's settings choose for interface texts and for letter tiles.
namespace menuFonts {

std::string font();         // every interface text
std::string lettersFont();  // the letters on board and answer tiles

}  // namespace menuFonts
