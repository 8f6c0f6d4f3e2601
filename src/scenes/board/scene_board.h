#pragma once
// The board of one level: the player swipes over a word, the word lights up cell by cell and
// the puzzle scene opens for its clue; coming back fills the board, updates the stars and
// celebrates what changed. Back leads to the days scene.
//
// Parameters (JSON, see boardParams.h):
//   {"levelNum": n}                                from the days scene: the entry fly-in plays
//   {"levelNum": n, "clueId": id, "solved": true}  back from the puzzle scene after a right answer
//   {"levelNum": n, "clueId": id}                  back from the puzzle scene without one
// Without "levelNum" the level is the stored sceneCurrentLevelKey. The board and the clue are
// found again in the run's catalogue (boardParams::boardOfLevel, boardParams::clueById), whose
// boards keep their fill state in their store.
//
// To the puzzle scene it passes {"levelNum": n, "clueId": id}.
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "content/clue.h"
#include "engine/core/timers.h"
#include "engine/scene/scene_manager.h"
#include "model/crossword.h"
#include "model/grid.h"
#include "scenes/board/boardCelebrations.h"
#include "scenes/board/crosswordTile.h"
#include "scenes/board/userInputHandler.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace scene_board {

inline constexpr const char* kName = "scene_board";
inline constexpr const char* kLevelsScene = "scene_levels";
inline constexpr const char* kPuzzleScene = "scene_puzzle";
inline constexpr float kHeaderHeight = 92;
inline constexpr int64_t kMarkStepMs = 80;
inline constexpr int64_t kUnmarkStepMs = 100;
inline constexpr int64_t kLeaveMs = 800;

// The header's title of a level.
std::string titleOf(int level, bool inRamadan);
// The span of the "P1" ad when the board shows again after a clue: today's Ramadan day first,
// then a board that has just been finished, else the general span.
int p1SpanSec(bool inRamadan, int level, std::optional<int> today, int newStars);
// Which clue the how-to-play hint shows on level 1 for a count of returns + 1; null for none.
CluePtr hintClue(const crossword& board, int level, int count);

class BoardScene : public eng::Scene, public userInputListener {
public:
    BoardScene();
    ~BoardScene() override;

    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;
    void didHide() override;
    void destroy() override;

    void gridInputUpdate(const Cells& selected) override;
    // Where the header ends and the cells stand, for what slides by between them.
    boardCelebrations::BoardSpan span() const;
    void gridInputEnd(const Cells& selected) override;

    // Back from the header, the finished panel's button or the Back key.
    bool backAction();

    int currentLevelNum() const { return level_; }
    const CrosswordPtr& currentCrossword() const { return board_; }
    const std::shared_ptr<grid>& boardGrid() const { return grid_; }
    CrosswordTilePtr tileAt(Cell c) const;
    nlohmann::json dumpTiles() const;

private:
    void buildHeader();
    void buildBoard();
    void listen();  // the swipe handler takes the grid's touches
    void flyIn();
    void fillBoard();
    void updateProgress(int oldStars, int newStars);
    void offerHelp(int count);
    void markClue(const CluePtr& cl, const Cells& swiped);
    void openClue(const CluePtr& cl);
    void unmark(const CluePtr& cl);
    void playSolvedHighlight(const CluePtr& cl);
    void celebrate();
    void celebrateAfterStars();
    void clearSelection();

    int level_ = 1;
    CrosswordPtr board_;
    bool enterBoard_ = false;
    bool inRamadan_ = false;
    CluePtr returnedClue_;
    bool solved_ = false;
    std::shared_ptr<grid> grid_;
    std::unique_ptr<userInputHandler> handler_;
    std::shared_ptr<eng::Image> finger_;
    std::shared_ptr<eng::Text> title_;
    std::vector<std::shared_ptr<eng::Image>> stars_;
    std::optional<int> oldStars_, newStars_;
    std::optional<int> newGroupOpened_;
    CluePtr selectedClue_;
    Cells selection_;
    bool visible_ = false;
    bool marking_ = false;  // from the end of a swipe until the puzzle scene takes over
    bool leaving_ = false;
    eng::TimerId unmarkClueTime_ = 0;
};

std::unique_ptr<eng::Scene> make();

}  // namespace scene_board
