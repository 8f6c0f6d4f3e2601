#pragma once
#include <functional>
#include <memory>
// The settings overlay: the sound, notifications and extra-information switches, the maker's
// games in the store, the maker's social page, the second card behind "المزيد" and the privacy
// policy.
#include <string>
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuOverlay.h"
#include "scenes/menus/settingsMore.h"
#include "settings/app_settings.h"

namespace popup_settings {

inline constexpr const char* kName = "popup_settings";
inline constexpr float kCardWidth = 534;
inline constexpr float kRowStep = 116 + 20;
inline constexpr float kFirstRow = 85.f / 2 + 2 * 20 + 116.f / 2;  // 140.5 below the card's top
// A card of n rows: the top band, the rows and the bottom band with the privacy link.
constexpr float cardHeight(int rows) { return 100 + kRowStep * float(rows); }
inline constexpr int kRows = 6;
inline constexpr float kCardHeight = cardHeight(kRows);
inline constexpr float kPrivacyAboveBottom = 12;
// Both cards keep this much of the screen's height free when they would not fit.
inline constexpr float kScreenMargin = 40;

class SettingsOverlay : public menuOverlay, private settingsMore::Host {
public:
    void create(const nlohmann::json& params) override;
    bool moreShown() const { return more_ != nullptr; }

private:
    bool onBack() override;
    eng::Group& front() override { return *front_; }
    void setOnBack(std::function<bool()> onBack) override { rowBack_ = std::move(onBack); }
    void closeOverlay() override { close(kCloseMs); }

    void openMore();
    void closeMore();
    // The card's pictures, title and close button, for a card of the given height.
    void addFrame(eng::Group& c, float height, const std::string& title, const std::string& closeName);
    void addSwitch(int row, app_settings::Key key, const std::string& image, const std::string& label, float size);
    ImageButtonPtr addLink(eng::Group& c, float y, const std::string& icon, const std::string& label,
                           std::function<void()> act);

    eng::GroupPtr more_, front_;
    std::function<bool()> rowBack_;
};

// A new instance, as registered under kName.
std::unique_ptr<eng::Scene> make();

}  // namespace popup_settings
