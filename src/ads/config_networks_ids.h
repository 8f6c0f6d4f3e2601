#pragma once
#include <string>

// The identifiers by which the ad networks and the offer wall know the game, per platform and,
// for maddict's site numbers, per form factor. The values are build settings ("ads" in
// res/settings.json).
namespace config_networks_ids {

enum class FormFactor { iphone, ipad, androidPhone, androidTablet };

// The form factor of the app's device: iPad or iPhone on iOS, tablet or phone on Android.
FormFactor formFactor();
// The settings' name of a form factor ("iphone", "ipad", "androidPhone", "androidTablet").
const char* formFactorName(FormFactor f);

// The identifier for this device: the platform's own value, else the shared one; a value kept
// per form factor gives the device's. Empty when the build has none.
std::string get(const std::string& key);
// A whole-number setting of the table, or `def`.
int getInt(const std::string& key, int def);

}  // namespace config_networks_ids
