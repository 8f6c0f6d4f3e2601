#pragma once
#include <memory>
// The settings overlay: the sound, notifications and extra-information switches, the maker's
// games in the store, the maker's social page and the privacy policy.
#include <string>
#include "scenes/menus/menuOverlay.h"
#include "settings/app_settings.h"

namespace popup_settings {

inline constexpr const char* kName = "popup_settings";
inline constexpr float kCardWidth = 534;
inline constexpr float kCardHeight = 780;
inline constexpr float kRowStep = 116 + 20;
inline constexpr float kFirstRow = 85.f / 2 + 2 * 20 + 116.f / 2;  // 140.5 below the card's top

class SettingsOverlay : public menuOverlay {
public:
    void create(const nlohmann::json& params) override;

private:
    void addSwitch(int row, app_settings::Key key, const std::string& image, const std::string& label, float size);
    void addLink(int row, const std::string& icon, const std::string& label, std::function<void()> act);
};

// A new instance, as registered under kName.
std::unique_ptr<eng::Scene> make();

}  // namespace popup_settings
