/*
 * Runs the nasma-tool command line program as a separate process on a test's documents directory
 * and checks its exit code, standard output and standard error. Data crosses between the game's
 * code and the tool through files: a test writes a store with the game's classes and the tool
 * prints it, or the tool's output is fed to the game's own decoder. Most runs go through
 * ToolTest::tool, while a few build their own command to vary the options or the directory.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include "shell_fixture.h"
#include "calendar/date_time.h"
#include "storage/base64.h"
#include "storage/comm_datasaver.h"
#include "engine/core/version.h"

using calendar::DateTime;
using nlohmann::json;

namespace {

// Adds a runner for the tool to the shell fixture; the input, output and error files lie in docs
// and go away with it.
class ToolTest : public ShellTest {
protected:
    struct Result {
        int code;
        std::string out, err;
    };
    // Runs nasma-tool with the documents directory of the test, standard input from a file.
    Result tool(const std::string& args, const std::string& input = "") {
        // Input passes through a file, so NUL bytes and newlines need no shell quoting. The args
        // string does go through the shell, and callers put their own quotes around paths.
        writeDoc("in.bin", input);
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + docs + "' --res '" + NASMA_SOURCE_DIR +
                          "/res' " + args + " < '" + docPath("in.bin") + "' > '" + docPath("out.bin") + "' 2> '" +
                          docPath("err.txt") + "'";
        int status = std::system(cmd.c_str());
        // A code of -1 stands for a command that did not exit normally. Output files are
        // overwritten by the next call, which is why their text is copied into the Result.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readDoc("out.bin"), readDoc("err.txt")};
    }
};

TEST_F(ToolTest, ScrambleDecodeUndoesEncodeByteForByte) {
    std::string allBytes;
    // The 256 byte values in order; used twice over below, they make a 512-byte input with NUL and
    // newline inside.
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    const std::vector<std::string> inputs = {"", "x", R"({"coins":120,"firstOpen":false})", "نسمة رمضان\n",
                                             allBytes + allBytes, std::string(1000, '\n')};
    for (const auto& in : inputs) {
        Result enc = tool("scramble encode", in);
        ASSERT_EQ(enc.code, 0) << enc.err;
        EXPECT_EQ(base64::decodeEncrypt(enc.out), in);  // the game reads what the tool writes
        Result dec = tool("scramble decode", enc.out);
        ASSERT_EQ(dec.code, 0) << dec.err;
        EXPECT_EQ(dec.out, in);
    }
    Result bad = tool("scramble decode", "not scrambled!");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("not a scrambled text"), std::string::npos);
}

TEST_F(ToolTest, StoreShowPrintsWhatTheGameReads) {
    {
        // These set calls have the values in the files before the tool starts, with no explicit
        // save. The integer key 15 comes out as the JSON key "15".
        comm_datasaver::Store stars("level_stars", true);
        stars.set(15, 3);
        comm_datasaver::Store settings("settings", false);
        settings.set("soundKey", false);
        settings.set("userInfo", {{"name", "سارة"}});
    }
    Result s = tool("store show level_stars --encrypted");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_EQ(json::parse(s.out), json({{"15", 3}}));
    Result p = tool("store show settings");
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(json::parse(p.out), json({{"soundKey", false}, {"userInfo", {{"name", "سارة"}}}}));
    Result byPath = tool("store show '" + docPath("settings") + "'");
    EXPECT_EQ(byPath.out, p.out);

    // Reading a scrambled store as plain must fail with a hint at the missing option, not print
    // garbage.
    Result wrongMode = tool("store show level_stars");
    EXPECT_EQ(wrongMode.code, 1);
    EXPECT_NE(wrongMode.err.find("--encrypted"), std::string::npos);
    EXPECT_EQ(tool("store show no_such_store").code, 1);
}

TEST_F(ToolTest, UsageErrors) {
    // Code 2 marks a wrong command line; code 1, as for no_such_store above, marks a proper
    // command that failed.
    EXPECT_EQ(tool("").code, 2);
    EXPECT_EQ(tool("frobnicate").code, 2);
    EXPECT_EQ(tool("scramble").code, 2);
    EXPECT_EQ(tool("store list").code, 2);
    Result help = tool("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* cmd : {"scramble", "store"}) EXPECT_NE(help.out.find(cmd), std::string::npos);
}

TEST_F(ToolTest, RamadanStartFollowsUmmAlQura) {
    // 1 Ramadan by the Umm al-Qura calendar.
    const std::vector<std::pair<std::string, std::string>> years = {
        {"1440", "6 May 2019 00:00:01"},      {"1441", "24 April 2020 00:00:01"},
        {"1444", "23 March 2023 00:00:01"},   {"1445", "11 March 2024 00:00:01"},
        {"1446", "1 March 2025 00:00:01"},    {"1447", "18 February 2026 00:00:01"},
    };
    for (const auto& [year, start] : years) {
        Result r = tool("ramadan-start " + year);
        ASSERT_EQ(r.code, 0) << year << ": " << r.err;
        EXPECT_EQ(r.out, start + "\n") << year;
        // The game reads it as its own ramadanStart.
        EXPECT_TRUE(DateTime::parseConfigDate(start)) << year;
    }
    // The empty entry leaves the command without a year, and "1447 1448" reaches the tool as two
    // arguments. The sign and the leading zero show that the text itself is checked, not just its
    // number.
    for (const char* bad : {"", "1299", "1601", "14a7", "-1447", "01447", "1447 1448"}) {
        Result r = tool(std::string("ramadan-start ") + bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << bad;
    }
}

TEST_F(ToolTest, OptionsTakeBothFormsAndUnknownOnesAreNamed) {
    // The texts are matched as parts of the message. A value such as -5 must be reported as out of
    // range, not as an unknown option, with or without -- before it.
    struct Case {
        const char* args;
        int code;
        const char* err;  // a part of standard error
    } cases[] = {
        {"--bogus coins show", 2, "unknown option --bogus"},
        {"store show settings --encypted", 2, "unknown option --encypted"},
        {"--docs", 2, "--docs needs a value"},
        {"coins set -5", 2, "from 0 to 9999999, not -5"},
        {"coins set -- -5", 2, "not -5"},
        {"coins set 12abc", 2, "not 12abc"},
        {"--version", 0, ""},
    };
    for (const auto& c : cases) {
        Result r = tool(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        // An empty c.err is found in any text, so the --version case passes here whatever standard
        // error holds.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        EXPECT_LT(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.args << ": a short error, not the usage";
    }
    EXPECT_EQ(tool("--version").out, std::string("nasma-tool ") + eng::kAppVersion + "\n");
    {
        comm_datasaver::Store stars("level_stars", true);
        stars.set(15, 3);
    }
    // --opt=value and -- before an argument that looks like an option
    Result eq = tool("store show --encrypted -- level_stars");
    ASSERT_EQ(eq.code, 0) << eq.err;
    EXPECT_EQ(json::parse(eq.out), json({{"15", 3}}));
    // Built by hand because tool() passes --docs and its value as two words, and this checks the
    // form with an equals sign. The coins show after it proves that the value reached the right
    // directory.
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs='" + docs + "' coins set 7 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(tool("coins show").out, "7\n");
}

TEST_F(ToolTest, CoinsShowOnAFreshInstallWritesNothing) {
    // The path is named but not created. tool() would use docs, which exists already, so the
    // command is built here and its output goes outside the fresh directory.
    std::string fresh = docPath("fresh");
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + fresh + "' coins show > '" +
                      docPath("out.bin") + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readDoc("out.bin"), "10\n");  // the welcome grant the game would give
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

}  // namespace
