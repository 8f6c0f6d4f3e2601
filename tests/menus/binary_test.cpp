// The game binary itself, as a player starts it: from the main menu to the days, and a day's
// board visited and left.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"
#include "../support/game_player.h"

namespace {

using testsupport::Player;

// Runs the game once on a fresh install; returns the dump the script ends in.
nlohmann::json runGame(const std::string& args, const std::string& script) {
    Player p;
    auto dumps = p.play(args, script);
    return dumps.count("end") ? dumps["end"] : nlohmann::json();
}

nlohmann::json dayTile(const nlohmann::json& dump, int day) {
    for (auto& t : dump["days"]["tiles"])
        if (t["day"] == day) return t;
    return nullptr;
}

}  // namespace

TEST(GameBinary, PlayLeadsFromTheMenuToTheDays) {
    auto d = runGame("--set \"ramadanStart=1 March 2025 00:00:01\" --device-time \"2025-03-05 12:00:00\"",
                     "wait 3000\ntapName mainMenu.play\nwait 500\n");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scene"], "scene_levels");
    ASSERT_EQ(d["days"]["tiles"].size(), 30u);
    EXPECT_EQ(d["days"]["ramadanDay"], 5);
    EXPECT_TRUE(d["days"]["tiles"][4]["current"].get<bool>());
    EXPECT_FALSE(d["days"]["tiles"][5]["open"].get<bool>());
}

// A visit that wins no star is no progress: the next day stays closed, and the prompts that
// come with progress (rating at 3, the regular edition at 10) stay away.
TEST(GameBinary, LeavingABoardWithoutAStarLeavesProgressAlone) {
    struct Case {
        int day;               // the open day visited, its board untouched
        nlohmann::json settings;
        std::vector<int> stars;
    };
    const std::vector<Case> cases = {
        {1, nlohmann::json::object(), {}},
        {3, {{"maxSolvedLevelKey", 2}}, {1, 2}},
        {10, {{"maxSolvedLevelKey", 9}, {"appRatingAskedOn", 9}, {"starsShared", 2}}, {3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        Player p;
        p.setProgress(c.settings, c.stars);
        const std::string day = std::to_string(c.day);
        auto d = p.play("--set playMode=normal --device-time \"2026-01-10 12:00:00\"",
                        "wait 3000\ntapName mainMenu.play\nwait 500\ndump @days\ntapName days.day" + day +
                            "\nwait 1500\ndump @board\nkey back\nwait 1500\n");
        ASSERT_TRUE(d["end"].is_object());
        ASSERT_TRUE(dayTile(d["days"], c.day)["open"].get<bool>());
        EXPECT_FALSE(dayTile(d["days"], c.day + 1)["open"].get<bool>());
        ASSERT_EQ(d["board"]["scene"], "scene_board");
        EXPECT_EQ(d["end"]["scene"], "scene_levels");
        EXPECT_EQ(dayTile(d["end"], c.day)["stars"], 0);
        EXPECT_FALSE(dayTile(d["end"], c.day + 1)["open"].get<bool>());
        EXPECT_TRUE(d["end"]["overlay"].is_null()) << d["end"]["popup"];

        auto settings = p.store("settings", false);
        for (const char* key : {"maxSolvedLevelKey", "appRatingAskedOn", "regNasmaAsked", "newGratedStars"})
            EXPECT_EQ(settings.value(key, 0), c.settings.value(key, 0)) << key;
        EXPECT_FALSE(p.store("level_stars", true).contains(day));
    }
}
