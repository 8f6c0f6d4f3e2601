#pragma once
// The first scene: the logo over a night sky with the moon of the day, the play button to the
// days, settings, sharing the game, the prize-draw buttons and the promoted game's tile. Back
// on this scene leaves the app.
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/events.h"
#include "engine/core/timers.h"
#include "engine/scene/scene_manager.h"
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuWidgets.h"

namespace scene_main_menu {

inline constexpr const char* kName = "scene_main_menu";
inline constexpr const char* kLevelsScene = "scene_levels";
inline constexpr const char* kSettingsOverlay = "popup_settings";
inline constexpr int64_t kWelcomeDelayMs = 2100;

// The invisible grid of six columns the menu's tiles and buttons sit on.
struct LayoutGrid {
    float width, height;
    float margin, spacing, tile;  // the rows' (and a phone's columns')
    bool wide;                    // screens less than 1.4 times as high as wide
    float topInset;               // the top rows start below the notch and status bar
    float bottomInset;            // and the bottom rows above the home indicator
    float sideMargin, columnSpacing;
    LayoutGrid(float screenWidth, float screenHeight, float topInset = 0, float bottomInset = 0);
    enum class Anchor { Top, Bottom };
    // The centre of the cell of row r and column c, rows counted from the top or the bottom edge.
    // A wide screen has the cells and rows of a phone as high as it is, its columns spread over
    // the width, so that its bottom rows stay on the screen.
    float x(float c) const;
    float y(float r, Anchor a) const;
};

// The moon's day and caption for a Ramadan day: before Ramadan the days of the month before it.
struct MoonDay {
    int day;
    std::string month;  // " شعبان ", " رمضان " or empty
    bool caption;       // no caption after Ramadan
    std::string captionText() const { return std::to_string(day) + month; }
};
MoonDay moonDayOf(int ramadanDay);

// The text offered to the system's share panel.
std::string shareText();

// After a configuration refresh: shows the prize buttons that now apply, and the announcement
// once when the draw has just begun. Does nothing unless the menu is on screen.
void updateScene();

class MainMenuScene : public eng::Scene {
public:
    MainMenuScene();
    ~MainMenuScene() override;
    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;
    void didHide() override;

    void updateScene();
    bool active() const { return active_; }
    bool welcomePending() const { return welcomeTimer_ != 0; }
    // name, visible and centre of every button, for the automation dump.
    nlohmann::json dumpButtons() const;

private:
    void drawMoon();
    void stopListening();
    void addTile(float r, float c, LayoutGrid::Anchor a, float alpha);
    void addCrossPromotion();
    void addButtons();
    void enterFrom(const eng::ObjectPtr& g, float fromX, float fromY, int64_t delay);
    void growIn(const eng::ObjectPtr& g, int64_t delay);
    void startWelcome();
    void showPrize();

    std::unique_ptr<LayoutGrid> grid_;
    bool active_ = false;
    eng::TimerId welcomeTimer_ = 0;
    bool welcomeCancelled_ = false;
    eng::ListenerId syncListener_ = 0;
    bool moonDrawn_ = false;
    struct Named {
        std::string name;
        eng::ObjectPtr group;
    };
    std::vector<Named> buttons_;
    ImageButtonPtr prize_, noPrize_, settings_, share_, play_;
    // The promoted game's tile, its place and how far its name reaches below its centre: it rises
    // clear of the prize draw's button while one shows.
    std::shared_ptr<eng::Group> crossPromo_;
    float crossPromoY_ = 0, crossPromoBelow_ = 0;
    void placeCrossPromotion();
};

// A new instance, as registered under kName.
std::unique_ptr<eng::Scene> make();

}  // namespace scene_main_menu
