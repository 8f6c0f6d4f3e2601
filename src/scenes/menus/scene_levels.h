#pragma once
// The calendar of the game: a scrolling grid of the pack's days, open or locked by the Ramadan
// calendar or by progress, each with its moon and stars, then the prize-draw tile and the tile of
// the game's first part. The grid waits for the network clock; before Ramadan a card counts down
// to the first day. Each showing may offer one follow-up: the prize registration, the stars
// congratulation, the rating prompt or the regular edition.
//
// Parameters: {"packIndex": n} (from 1; stored), {"level": n} (the board just left: its new
// stars grow in). To the board: {"levelNum": day}.
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/events.h"
#include "engine/core/timers.h"
#include "engine/scene/scene_manager.h"
#include "scenes/menus/countdownCard.h"
#include "scenes/menus/daysGrid.h"
#include "scenes/menus/scrollArea.h"

class packInfo;
class grid;
namespace eng {
class Image;
}

namespace scene_levels {

inline constexpr const char* kName = "scene_levels";
inline constexpr const char* kMainMenu = "scene_main_menu";
inline constexpr const char* kBoard = "scene_board";
inline constexpr const char* kStarsOverlay = "popup_starsCong";
inline constexpr float kHeaderHeight = 92;
inline constexpr int64_t kSyncTimeoutMs = 5000;
inline constexpr int kMaxStars = 90;

inline constexpr const char* kFailTitle = "تعذّر تحميل لغز اليوم";
inline constexpr const char* kRetry = "حاول مرة أخرى";
inline constexpr const char* kContinue = "أكمل اللعب";
inline constexpr const char* kLockedTitle = "المرحلة مُغلقة";

// The store page of the game's first part on this platform (also the regular edition's).
std::string firstPartPage();
// The countdown card's two texts for the time left.
using countdownCard::countdownDays;
using countdownCard::countdownTime;

class LevelsScene : public eng::Scene {
public:
    LevelsScene();
    ~LevelsScene() override;
    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;
    void didHide() override;

    // day, open, current, stars and centre of every day tile, for the automation dump.
    nlohmann::json dump() const;
    bool waiting() const { return spinner_ != nullptr; }
    bool gridBuilt() const { return built_; }

private:
    void drawHeader();
    void waitForClock();
    void syncFailed();
    void stopWaiting();
    void buildGrid(std::optional<int> day);
    void openDay(int day);
    void showLocked();
    void countdown();
    // The showing's one follow-up; true when it was the prize registration.
    bool followUps();
    void offerRegularEdition();
    void hintsNotice();

    const packInfo* pack_ = nullptr;
    std::optional<int> ramadanDay_;
    bool ramadanMode_ = true;
    std::optional<int> newStarsLevel_;
    int starsGranted_ = 0;
    int totalStars_ = 0;
    bool built_ = false;
    std::shared_ptr<eng::Image> spinner_;
    std::shared_ptr<std::function<void()>> spinTurn_;  // one turn of the spinner, started again at its end
    eng::TimerId syncTimeout_ = 0;
    eng::TimerId countdownTimer_ = 0;
    eng::ListenerId syncListener_ = 0;
    ScrollAreaPtr scroll_;
    std::shared_ptr<grid> grid_;
    std::vector<daysGrid::Tile> tiles_;
    std::shared_ptr<richDialog::Card> countdownCard_;
};

// A new instance, as registered under kName.
std::unique_ptr<eng::Scene> make();

}  // namespace scene_levels
