/*
 * Looks both fonts up in the app settings at each call and caches nothing.
 */
#include "scenes/menus/menuFonts.h"
#include "settings/app_settings.h"

namespace menuFonts {

std::string font() { return app_settings::getString(app_settings::fontKey); }
std::string lettersFont() { return app_settings::getString(app_settings::lettersFont); }

}  // namespace menuFonts
