// The game binary itself, as a player starts it: from the main menu to the days, and a day's
// board visited and left.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/backend/image_codec.h"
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
        int day;  // the open day visited, its board untouched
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
        auto d = p.play(
            "--set playMode=normal --set \"ramadanStart=27 May 2017 00:00:01\" --device-time \"2026-01-10 12:00:00\"",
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

// Start-up takes the whole screen: the status bar hidden, and on Android sticky immersive mode.
TEST(GameBinary, StartUpHidesTheSystemBars) {
    struct Case {
        const char* device;
        nlohmann::json immersive;
    };
    for (const Case& c : {Case{"iphone8", nullptr}, Case{"android", "sticky"}, Case{"android-tablet", "sticky"}}) {
        SCOPED_TRACE(c.device);
        auto d = runGame(std::string("--device ") + c.device, "wait 500\n");
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["systemBars"]["statusBarHidden"], true);
        EXPECT_EQ(d["systemBars"]["immersive"], c.immersive);
    }
}

// On a phone with a notch the headers and the menu's top buttons sit below the top inset; on a
// phone without one they stay where they always were. At the foot the banner stands on the bottom
// inset, and no text, key or logo reaches into it.
TEST(GameBinary, HeadersAndTopButtonsKeepOutOfTheTopInset) {
    struct Case {
        std::string device;
        float inset, bottom;  // content units: the profile's pixels over the content scale
    };
    const std::vector<Case> cases = {{"iphone8", 0, 0}, {"iphonex", 132 / 1.40625f, 102 / 1.40625f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Player p;
        auto d = p.play("--device " + c.device +
                            " --set \"ramadanStart=1 March 2025 00:00:01\" "
                            "--device-time \"2025-03-05 12:00:00\"",
                        "wait 4000\ndump @menu\ntapName mainMenu.play\nwait 3000\ndump @days\n"
                        "goto scene_board levelNum=1\nwait 4000\ndump @board\n"
                        "goto scene_puzzle levelNum=1 clueId=\"c_1:1|10\"\nwait 2500\ndump @puzzle\n");
        ASSERT_TRUE(d["end"].is_object());
        for (const char* screen : {"menu", "days", "board", "puzzle"}) {
            SCOPED_TRACE(screen);
            const nlohmann::json& s = d[screen];
            ASSERT_TRUE(s["texts"].is_array());
            EXPECT_NEAR(s["safeArea"]["top"].get<float>(), c.inset, 0.01f);
            EXPECT_NEAR(s["safeArea"]["bottom"].get<float>(), c.bottom, 0.01f);
            const float foot = s["content"]["height"].get<float>() - c.bottom;
            const nlohmann::json& banner = s["ads"]["banner"];
            if (banner["shown"].get<bool>()) {
                const auto& r = banner["rect"];
                EXPECT_NEAR(r[1].get<float>() + r[3].get<float>(), foot, 0.5f) << r;
            }
            // The days scroll under the foot; every other screen's texts stand above it.
            if (std::string(screen) != "days")
                for (auto& t : s["texts"])
                    EXPECT_LE(t["y"].get<float>() + t["h"].get<float>() / 2, foot + 1) << t["text"];
            for (auto& t : s["texts"]) {
                const float top = t["y"].get<float>() - t["h"].get<float>() / 2;
                // The puzzle's title (size 44) has a line box a little taller than the 92-high bar.
                EXPECT_GE(top, c.inset - 1) << t["text"];
                // The header's back label, in the middle of the 92-high bar below the inset.
                if (t["text"] == "رجوع") {
                    EXPECT_NEAR(t["y"].get<float>(), c.inset + 46, 2) << t;
                }
            }
        }
        // The settings and share buttons, T x 142/120 square, in the first top row.
        const float W = 800, P = 0.0425f * W, S = 0.015f * W, T = (W - 2 * P - 5 * S) / 6;
        int seen = 0;
        for (auto& b : d["menu"]["mainMenu"]["buttons"]) {
            if (b["name"] != "settings" && b["name"] != "share") continue;
            ++seen;
            EXPECT_NEAR(b["centre"][1].get<float>(), c.inset + P + T / 2, 0.1f) << b;
        }
        EXPECT_EQ(seen, 2);
        // The maker's logo and the letter keys above the bottom inset.
        const auto& logo = d["menu"]["promo"]["logo"]["rect"];
        ASSERT_TRUE(logo.is_array());
        const float menuFoot = d["menu"]["content"]["height"].get<float>() - c.bottom;
        EXPECT_LE(logo[1].get<float>() + logo[3].get<float>(), menuFoot + 0.5f) << logo;
        const float puzzleTop = d["puzzle"]["ads"]["banner"]["rect"][1].get<float>();
        for (auto& k : d["puzzle"]["puzzle"]["keys"]) EXPECT_LT(k["centre"][1].get<float>(), puzzleTop) << k;
        EXPECT_EQ(d["days"]["scene"], "scene_levels");
        EXPECT_EQ(d["puzzle"]["scene"], "scene_puzzle");
    }
}

namespace {

// The days on a device at a local time (Ramadan from 1 March 2025), after the steps: the second
// of two frames (the first one drawn after a change takes another path), decoded (empty when
// there is none), with the last dump.
eng::PixelBuffer daysShot(const char* device, const char* localTime, const std::string& steps, nlohmann::json& end) {
    Player p;
    const std::string file = (p.dir() / "shot.png").string();
    auto d = p.play(std::string("--device ") + device +
                        " --set \"ramadanStart=1 March 2025 00:00:01\" --device-time \"" + localTime + "\"",
                    "wait 3000\ngoto scene_levels\n" + steps + "\nscreenshot " + file + "\nwait 100\nscreenshot " +
                        file + "\n");
    end = d.count("end") ? d["end"] : nlohmann::json();
    eng::PixelBuffer px;
    if (!eng::decodeImage(file, px)) px = {};
    return px;
}

// Device pixels per content unit.
float pixelsPerUnit(const nlohmann::json& end) {
    return end["screen"]["width"].get<float>() / end["screen"]["inContent"][2].get<float>();
}

int red(uint32_t c) { return int((c >> 16) & 0xff); }
int green(uint32_t c) { return int((c >> 8) & 0xff); }
int blue(uint32_t c) { return int(c & 0xff); }

// The lanterns' gold and the moon's warm light; the night sky and its stars are neither.
bool warm(uint32_t c) { return red(c) > 170 && red(c) + green(c) > 2 * blue(c) + 60; }

}  // namespace

// Between the header and the first row of days the sky shows: the moon or a lantern would be
// cut there into a scrap (a lantern on phones, half the moon on tablets).
TEST(GameBinary, TheDaysShowNoScrapOfTheSkyUnderTheHeader) {
    for (const char* device : {"iphone8", "iphonex", "ipad"}) {
        SCOPED_TRACE(device);
        nlohmann::json e;
        auto px = daysShot(device, "2025-03-05 12:00:00", "wait 2500", e);
        ASSERT_GT(px.w, 0);
        const float s = pixelsPerUnit(e);
        const float top = e["safeArea"]["top"].get<float>() - e["screen"]["inContent"][1].get<float>();
        // The header is 92 high; the first row begins a gap of 0.04 of the width below it.
        const int y0 = int((top + 92 + 3) * s),
                  y1 = int((top + 92 + 0.04f * e["content"]["width"].get<float>() - 3) * s);
        ASSERT_LT(y0, y1);
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < px.w; ++x) found += warm(px.at(x, y));
        EXPECT_EQ(found, 0) << "rows " << y0 << " to " << y1;
    }
}

// A rich card's side rails run straight from its top decoration through its middle into the
// bottom one: no row where a rail's centre jumps sideways.
TEST(GameBinary, ARichCardsRailsRunStraight) {
    for (const char* device : {"iphone8", "ipad", "android-small"}) {
        SCOPED_TRACE(device);
        // Before Ramadan the days bring up the countdown card.
        nlohmann::json e;
        auto px = daysShot(device, "2025-02-20 12:00:00", "wait 6000", e);
        ASSERT_GT(px.w, 0);
        const float s = pixelsPerUnit(e);
        auto gold = [](uint32_t c) { return red(c) > 230 && green(c) > 190 && blue(c) < 170; };
        const int mid = px.h / 2;
        for (bool left : {true, false}) {
            SCOPED_TRACE(left ? "left" : "right");
            int at = -1;
            for (int i = 0; i < px.w / 4 && at < 0; ++i)
                if (int x = left ? i : px.w - 1 - i; gold(px.at(x, mid))) at = x;
            ASSERT_GE(at, 0) << "no rail on the card's middle row";
            // The rail's centre in a row, weighted by how gold each pixel is.
            auto centre = [&](int y) {
                double sum = 0, weight = 0;
                for (int x = std::max(0, at - 6); x <= std::min(px.w - 1, at + 8); ++x) {
                    uint32_t c = px.at(x, y);
                    double g = std::max(0.0, (red(c) + green(c)) / 2.0 - blue(c) - 60);
                    sum += g * x;
                    weight += g;
                }
                return weight > 30 ? sum / weight : -100.0;
            };
            const double c0 = centre(mid);
            int y0 = mid, y1 = mid;
            while (y0 > 0 && std::abs(centre(y0 - 1) - c0) < 1.5) --y0;
            while (y1 + 1 < px.h && std::abs(centre(y1 + 1) - c0) < 1.5) ++y1;
            // Straight through the middle (600) and well into both decorations (235 each).
            EXPECT_GT(y1 - y0, int(800 * s));
            double jump = 0;
            int where = y0;
            for (int y = y0; y < y1; ++y)
                if (double j = std::abs(centre(y + 1) - centre(y)); j > jump) jump = j, where = y;
            EXPECT_LT(jump, 0.5) << "at row " << where;
        }
    }
}
