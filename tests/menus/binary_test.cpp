// The game binary itself, as a player starts it: from the main menu to the days.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <nlohmann/json.hpp>

namespace {

// Runs the game headless with a script; returns the dump the script wrote.
nlohmann::json runGame(const std::string& args, const std::string& script) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "nasma-menus-bin-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return nullptr;
    fs::path dir = tmpl;
    {
        std::ofstream s(dir / "script");
        s << script << "dump " << (dir / "dump.json").string() << "\nquit\n";
    }
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(NASMA_BIN_DIR) +
                      "/nasma --headless --virtual-time --time-url device --docs " + (dir / "docs").string() + " " +
                      args + " --script " + (dir / "script").string() + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(dir / "dump.json");
    nlohmann::json d = rc == 0 && in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    fs::remove_all(dir);
    return d;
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
