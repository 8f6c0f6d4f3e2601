/*
 * Registers two automation steps that bring up the board's level-complete panel or its new-level
 * banner over the scene on screen. Each returns an empty string on success and otherwise the
 * message saying what it needs.
 */
#include <cstdlib>
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "scenes/board/boardCelebrations.h"
#include "scenes/board/scene_board.h"

// The board's part of the automation: the level-complete panel on demand, to look at it on every
// screen without finishing a board.
namespace {

std::string levelComplete(eng::Engine& e, const std::vector<std::string>& a) {
    eng::Scene* s = e.scenes().currentScene();
    if (!s || s->sceneName() != "scene_board") return "levelComplete needs the board on screen";
    // Without an argument the chance stays at its default of 1, above the 0.33 named in the help
    // text, so the maker's games stay out.
    boardCelebrations::PanelOptions o;
    if (a.size() > 1) return "levelComplete takes [CHANCE]";
    if (!a.empty()) {
        char* end = nullptr;
        o.chance = std::strtod(a[0].c_str(), &end);
        // strtod leaves end at the start when it parsed nothing and at the first leftover
        // character otherwise, so both "abc" and "0.2x" are refused.
        if (end == a[0].c_str() || *end) return "levelComplete takes a number from 0 to 1";
    }
    boardCelebrations::showLevelCompletedPanel(s->view(), o);
    e.advance(0);
    return "";
}

std::string newLevel(eng::Engine& e, const std::vector<std::string>& a) {
    eng::Scene* s = e.scenes().currentScene();
    if (!s || s->sceneName() != "scene_board") return "newLevelBanner needs the board on screen";
    if (!a.empty()) return "newLevelBanner takes nothing";
    auto* board = dynamic_cast<scene_board::BoardScene*>(s);
    if (!board) return "newLevelBanner needs the board on screen";
    boardCelebrations::showNewLevelBanner(s->view(), board->span());
    e.advance(0);
    return "";
}

// The comma expression runs both addStep calls while this constant is initialised; its value is
// not read.
[[maybe_unused]] const bool registered =
    (eng::Automation::instance().addStep("levelComplete", levelComplete,
                                         "levelComplete [CHANCE] (the board's level-complete panel; the maker's "
                                         "games show below 0.33)"),
     eng::Automation::instance().addStep("newLevelBanner", newLevel,
                                         "newLevelBanner (the board's banner for a first star)"),
     true);

}  // namespace
