/*
 * Starts the built game as a child process, feeds it a script on standard input and checks its
 * exit status, the JSON that its dump steps print and its error messages. Both output streams end
 * up in one string, dumps first and then each error line marked ERR, so a test reads dumps from
 * the front and searches the rest for messages. Runs of one test process share a folder, while the
 * process id in its name keeps parallel test processes apart. The step splitter is tested by a
 * direct call, without a child.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include "engine/automation/automation.h"

namespace {

struct GameRun {
    // The raw value from pclose, which is a wait status and not the exit code itself, so tests
    // compare it with 0 only.
    int status;
    std::string out;
};

// The folder of this process's runs (their documents carry over from run to run); gone when the
// tests end.
const std::filesystem::path& runFolder() {
    // Built on the first call and destroyed at process exit, so every run gets the same path and
    // the removal happens once, after the last test.
    static const struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("nasma-auto-" + std::to_string(::getpid()));
        ~Folder() {
            // With an error code remove_all reports failure without throwing; an exception leaving
            // this destructor would end the process.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// Runs the game binary headless with a script on standard input.
GameRun runGame(const std::string& script, const std::string& extra = "") {
    const auto& dir = runFolder();
    std::filesystem::create_directories(dir);
    auto scriptPath = dir / "script.txt";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the shell opens it.
    std::ofstream(scriptPath) << script;
    // The shell splits this line, so extra may hold several arguments: "--device android-small"
    // arrives as two. popen hands back standard output alone, hence the file for standard error.
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma --headless --virtual-time --demo --docs " +
                      (dir / "docs").string() + " " + extra + " --script - < " + scriptPath.string() + " 2>" +
                      (dir / "err.txt").string();
    GameRun r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Waits for the game to end, so err.txt is complete when it is read below.
    r.status = pclose(p);
    std::ifstream err(dir / "err.txt");
    std::string line;
    while (std::getline(err, line)) r.out += "\nERR " + line;
    return r;
}

}  // namespace

// The frames drawn so far: a screenshot draws one more, whatever else was due.
TEST(Automation, DumpCountsTheFramesDrawn) {
    auto shot = std::filesystem::temp_directory_path() / ("nasma-frames-" + std::to_string(::getpid()) + ".png");
    GameRun r = runGame("wait 2000\ndump\nscreenshot " + shot.string() + "\ndump\nquit\n");
    // Removed before the first assertion, since a failed ASSERT returns at once and would leave
    // the picture behind.
    std::filesystem::remove(shot);
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto a = nlohmann::json::parse(first)["time"]["framesDrawn"],
         b = nlohmann::json::parse(second)["time"]["framesDrawn"];
    // A missing key reads as null here, and get would throw on it; this check fails first and
    // prints the line.
    ASSERT_TRUE(a.is_number_unsigned()) << first;
    ASSERT_TRUE(b.is_number_unsigned()) << second;
    EXPECT_EQ(b.get<uint64_t>(), a.get<uint64_t>() + 1);
}

// frameMs covers the frames drawn since the previous dump: each screenshot draws one.
TEST(Automation, DumpTimesTheFramesSinceThePreviousDump) {
    auto shot = std::filesystem::temp_directory_path() / ("nasma-frame-ms-" + std::to_string(::getpid()) + ".png");
    GameRun r = runGame("wait 500\ndump\nscreenshot " + shot.string() + "\nscreenshot " + shot.string() +
                        "\nscreenshot " + shot.string() + "\ndump\ndump\nquit\n");
    std::filesystem::remove(shot);
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> dumps;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line)["time"]["frameMs"]);
    ASSERT_EQ(dumps.size(), 3u) << r.out;
    // The first dump takes the frames of the wait, the second those of the three screenshots and
    // the third has none left.
    auto shots = dumps[1];
    EXPECT_EQ(shots["count"], 3) << shots;
    EXPECT_GT(shots["max"].get<double>(), 0) << shots;
    EXPECT_LE(shots["median"].get<double>(), shots["p95"].get<double>()) << shots;
    EXPECT_LE(shots["p95"].get<double>(), shots["max"].get<double>()) << shots;
    EXPECT_EQ(dumps[2], (nlohmann::json{{"count", 0}, {"median", 0}, {"p95", 0}, {"max", 0}})) << "taken by the dump before";
}

TEST(Automation, DumpHasTimeSceneAndVisibleTexts) {
    GameRun r = runGame("wait 250\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // Only the first line is JSON; ERR lines may follow it, and the parser would throw on them.
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(j["time"]["uptimeMs"], 250);
    EXPECT_EQ(j["scene"], "demo");
    EXPECT_TRUE(j["overlay"].is_null());
    bool found = false;
    for (auto& t : j["texts"])
        if (t["text"] == "لغز رقم 12") {
            found = true;
            EXPECT_NEAR(double(t["x"]), 400, 1);
        }
    EXPECT_TRUE(found);
}

TEST(Automation, BadStepStopsWithItsLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c :
         {Case{"wait 10\n\nfly 3\n", "line 3: unknown step \"fly\""}, Case{"tap 1\n", "line 1: tap takes X Y"},
          Case{"wait soon\n", "line 1: wait takes milliseconds"},
          // no wait past a day of virtual time, and no number a 64-bit sum overflows on
          Case{"wait 86400001\n", "line 1: wait takes milliseconds, 0 to 86400000"},
          Case{"wait 9223372036854775807\n", "line 1: wait takes milliseconds"},
          Case{"wait 99999999999999999999\n", "line 1: wait takes milliseconds"},
          Case{"wait 1e11\n", "line 1: wait takes milliseconds"}, Case{"wait -1\n", "line 1: wait takes milliseconds"},
          Case{"settle 9223372036854775807\n", "line 1: settle takes an optional limit"},
          Case{"# comment\ntapText \"no such text\"\n", "line 2: no visible text \"no such text\""}}) {
        GameRun r = runGame(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// 24 * 60 * 60 * 1000 = 86400000 is the largest wait accepted, one below the value refused in the
// test above. On virtual time it need not last a day.
TEST(Automation, AWaitOfAWholeDayEndsAtExactlyThatTime) {
    GameRun r = runGame("wait 86400000\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(j["time"]["uptimeMs"], 86400000);
}

TEST(Automation, ScreenshotWritesAPngOfTheDeviceSize) {
    auto shot = std::filesystem::temp_directory_path() / ("nasma-shot-" + std::to_string(::getpid()) + ".png");
    GameRun r = runGame("wait 100\nscreenshot " + shot.string() + "\nquit\n", "--device android-small");
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream f(shot, std::ios::binary);
    // Enough of a PNG for its size: 8 bytes of signature, 4 of chunk length, 4 of chunk name, then
    // the width at 16 and the height at 20. The zeros make a missing file fail the "PNG" check.
    char head[24] = {};
    f.read(head, 24);
    ASSERT_EQ(std::string(head + 1, 3), "PNG");
    // The casts matter because char may be signed, and a byte from 0x80 up would then fill the
    // high bits with ones. For 480 the bytes are 00 00 01 e0: 1 << 8 is 256, and 0xe0 adds 224.
    auto be32 = [&](int o) {
        return (unsigned char)head[o] << 24 | (unsigned char)head[o + 1] << 16 | (unsigned char)head[o + 2] << 8 |
               (unsigned char)head[o + 3];
    };
    EXPECT_EQ(be32(16), 480);
    EXPECT_EQ(be32(20), 800);
    std::filesystem::remove(shot);
}

// Quotes join words into one and are dropped themselves, and a run of spaces yields no empty word.
TEST(Automation, SplitKeepsQuotedWords) {
    EXPECT_EQ(eng::Automation::split("tapText \"نسمة رمضان!\"  x"),
              (std::vector<std::string>{"tapText", "نسمة رمضان!", "x"}));
    EXPECT_EQ(eng::Automation::split("  "), (std::vector<std::string>{}));
}
