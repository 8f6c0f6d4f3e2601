// The game binary and the tool on one documents directory, across runs, as a player and
// support would use them.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"

namespace {

namespace fs = std::filesystem;

// Runs the real programs through the shell. Both use `docs` under one temporary folder, so what
// one run saves is what the next run or the tool finds.
class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "nasma-runs-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the path can be taken from `tmpl` only
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An exit code exists only if the program ended by itself; one killed by a signal gives -1,
    // which matches no expected code.
    static int status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
    // One run of the game with a script; the dump it ends with, or null.
    nlohmann::json game(const std::string& script, const std::string& args = "", int* rc = nullptr) {
        {
            // The inner block closes the stream, so the script is fully written before the game
            // reads it.
            std::ofstream s(dir / "script");
            s << script << "dump " << (dir / "dump.json").string() << "\nquit\n";
        }
        // Otherwise a run that wrote no dump would be judged by the one before it.
        fs::remove(dir / "dump.json");
        // `args` is pasted in unquoted, so callers must quote JSON for the shell themselves.
        std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(NASMA_BIN_DIR) +
                          "/nasma --headless --virtual-time --time-url device --device-time '2025-02-20 12:00:00' "
                          "--consent accept "
                          "--docs " +
                          (dir / "docs").string() + " " + args + " --script " + (dir / "script").string() + " >" +
                          (dir / "log").string() + " 2>&1";
        int r = status(std::system(cmd.c_str()));
        if (rc) *rc = r;
        std::ifstream in(dir / "dump.json");
        // Broken JSON does not throw here; it gives a discarded value, which fails the callers'
        // is_object() check just as null does.
        return r == 0 && in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    // Only standard output is kept, so error messages do not disturb comparisons such as "0\n".
    std::string tool(const std::string& args, int* rc = nullptr) {
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs " + (dir / "docs").string() + " --res " +
                          NASMA_SOURCE_DIR + "/res " + args + " >" + (dir / "out").string() + " 2>/dev/null";
        int r = status(std::system(cmd.c_str()));
        if (rc) *rc = r;
        return eng::readFile((dir / "out").string()).value_or("");
    }
    fs::path dir;
};

}  // namespace

// The balance goes from 10 to 0 by the tool and must still be 0 after the second start: an empty
// purse is not taken for a fresh install.
TEST_F(TwoRuns, AFreshInstallGetsItsTenCoinsOnce) {
    auto first = game("wait 1000\n");
    ASSERT_TRUE(first.is_object()) << eng::readFile((dir / "log").string()).value_or("");
    EXPECT_EQ(first["coins"]["balance"], 10);
    EXPECT_EQ(first["lifecycle"]["entranceAd"], "firstOpen");
    // Spent to nothing (support's tool changes the balance as the game does).
    ASSERT_EQ(tool("coins set 0"), "0\n");
    auto second = game("wait 1000\n");
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["coins"]["balance"], 0);
    EXPECT_EQ(tool("coins show"), "0\n");
}

TEST_F(TwoRuns, PushMessagesFromTheToolArriveOnceAcrossRuns) {
    // The tool writes only into a documents folder that is there.
    ASSERT_TRUE(fs::create_directory(dir / "docs"));
    int rc = 0;
    // A message may come without data; the second push carries a JSON object along.
    tool("push \"تحديث جديد\"", &rc);
    ASSERT_EQ(rc, 0);
    tool("push hi '{\"type\":\"new release\",\"releaseNumber\":99}'", &rc);
    ASSERT_EQ(rc, 0);
    // Refused with code 2 and not queued, which is why the game below receives two messages and
    // not three.
    tool("push hi '{broken'", &rc);
    EXPECT_EQ(rc, 2);
    tool("push", &rc);
    EXPECT_EQ(rc, 2);
    auto first = game("wait 1000\n");
    ASSERT_TRUE(first.is_object());
    auto pushes = first["lifecycle"]["pushes"];
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0]["text"], "تحديث جديد");
    EXPECT_EQ(pushes[1]["data"]["releaseNumber"], 99);
    // The first run has used up the messages, so the second one finds none.
    auto again = game("wait 2000\n");
    ASSERT_TRUE(again.is_object());
    EXPECT_TRUE(again["lifecycle"]["pushes"].empty());
}

// A notification with release number 5 has to open an alert at start and appear in the dump.
TEST_F(TwoRuns, LaunchedFromANotification) {
    auto d =
        game("wait 500\n",
             "--launch-notification '{\"type\":\"local\",\"custom\":{\"type\":\"new release\",\"releaseNumber\":5}}'");
    ASSERT_TRUE(d.is_object());
    EXPECT_TRUE(d["alert"].get<bool>());
    EXPECT_EQ(d["lifecycle"]["launchNotification"]["type"], "local");
    // The first value is broken JSON; the other two are valid but are no objects. All three must
    // end the game with code 2.
    for (const char* bad : {"'{broken'", "'[1,2]'", "'\"local\"'"}) {
        int rc = 0;
        game("", std::string("--launch-notification ") + bad, &rc);
        EXPECT_EQ(rc, 2) << bad;
    }
}
