#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include "shell_fixture.h"
#include "../support/ordinary_user.h"
#include "calendar/date_time.h"
#include "calendar/ramadan_table.h"
#include "storage/base64.h"
#include "storage/comm_datasaver.h"
#include "engine/core/version.h"

using calendar::DateTime;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ToolTest : public ShellTest {
protected:
    struct Result {
        int code;
        std::string out, err;
    };
    // Runs nasma-tool with the documents directory of the test, standard input from a file.
    Result tool(const std::string& args, const std::string& input = "") { return toolIn(docs, args, input); }
    // The same on another documents directory; `prefix` goes before the program (another user).
    // Standard input, output and error stay in the test's own directory.
    Result toolIn(const std::string& dir, const std::string& args, const std::string& input = "",
                  const std::string& prefix = "") {
        writeDoc("in.bin", input);
        std::string cmd = prefix + " " + NASMA_BIN_DIR + "/nasma-tool --docs '" + dir + "' --res '" + NASMA_SOURCE_DIR +
                          "/res' " + args + " < '" + docPath("in.bin") + "' > '" + docPath("out.bin") + "' 2> '" +
                          docPath("err.txt") + "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readDoc("out.bin"), readDoc("err.txt")};
    }
};

// The commands that read or write a player's documents directory.
struct FolderCase {
    const char* args;
    int readOnlyFolder;   // exit status in a folder the tool may not write into
    int coinsUnreadable;  // ... in one whose coins file is a directory
};
const FolderCase kFolderCommands[] = {
    {"coins show", 0, 1},       {"coins set 5", 1, 1}, {"purchases show", 0, 1},
    {"store show coins", 0, 1}, {"push hello", 1, 0},
};

// A failed command prints no result: a support person reads standard output as the answer.
void expectOutcome(int want, const auto& r) {
    EXPECT_EQ(r.code, want) << r.err;
    if (want != 0) {
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

TEST_F(ToolTest, ScrambleDecodeUndoesEncodeByteForByte) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    const std::vector<std::string> inputs = {
        "", "x", R"({"coins":120,"firstOpen":false})", "نسمة رمضان\n", allBytes + allBytes, std::string(1000, '\n')};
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
        {"1440", "6 May 2019 00:00:01"},    {"1441", "24 April 2020 00:00:01"}, {"1444", "23 March 2023 00:00:01"},
        {"1445", "11 March 2024 00:00:01"}, {"1446", "1 March 2025 00:00:01"},  {"1447", "18 February 2026 00:00:01"},
    };
    for (const auto& [year, start] : years) {
        Result r = tool("ramadan-start " + year);
        ASSERT_EQ(r.code, 0) << year << ": " << r.err;
        EXPECT_EQ(r.out, start + "\n") << year;
        // The game reads it as its own ramadanStart.
        EXPECT_TRUE(DateTime::parseConfigDate(start)) << year;
    }
    for (const char* bad : {"", "1299", "1601", "14a7", "-1447", "01447", "1447 1448"}) {
        Result r = tool(std::string("ramadan-start ") + bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << bad;
    }
}

TEST_F(ToolTest, ShippedRamadanTableIsTheCalendarsOwn) {
    Result r = tool("ramadan-table 1440 1500");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(std::string(NASMA_SOURCE_DIR) + "/res/calendar/ramadan.json", std::ios::binary);
    std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(r.out, shipped) << "regenerate: nasma-tool ramadan-table 1440 1500 > res/calendar/ramadan.json";
    // The game reads every year of it.
    auto table = ramadan_table::parse(shipped);
    ASSERT_EQ(table.size(), 61u);
    EXPECT_EQ(table.front().year, 1440);
    EXPECT_EQ(table.back().year, 1500);
    for (const char* bad : {"1441 1440", "1440", "1440 1601", "x 1450"}) {
        Result b = tool(std::string("ramadan-table ") + bad);
        EXPECT_EQ(b.code, 2) << bad;
        EXPECT_EQ(b.out, "") << bad;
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
    std::string fresh = docPath("fresh");
    ASSERT_TRUE(fs::create_directory(fresh));
    Result r = toolIn(fresh, "coins show");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "10\n");  // the welcome grant the game would give
    EXPECT_TRUE(fs::is_empty(fresh));
}

// A mistyped --docs must not read as a fresh install nor write into nowhere: every command on a
// player's folder refuses a path that is no folder, and makes nothing there.
TEST_F(ToolTest, CommandsRefuseADocumentsFolderThatIsNotThere) {
    writeDoc("a-file", "not a folder");
    const std::string missing = docPath("nowhere"), file = docPath("a-file");
    for (const std::string& dir : {missing, file})
        for (const auto& c : kFolderCommands) {
            SCOPED_TRACE(dir + ": " + c.args);
            Result r = toolIn(dir, c.args);
            expectOutcome(2, r);
            EXPECT_NE(r.err.find("nasma-tool: no documents folder at " + dir + "\n"), std::string::npos) << r.err;
        }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(readDoc("a-file"), "not a folder");
    // A store named by its path needs no documents folder.
    writeDoc("settings", R"({"soundKey":false})");
    EXPECT_EQ(toolIn(missing, "store show '" + docPath("settings") + "'").code, 0);
}

// A coins file that cannot be read reads as no coins: neither shown as the balance nor written
// over. Unlike a folder's mode, this stops root too.
TEST_F(ToolTest, CommandsOnCoinsThatCannotBeReadFail) {
    const std::string dir = docPath("player");
    ASSERT_TRUE(fs::create_directories(fs::path(dir) / "coins"));
    for (const auto& c : kFolderCommands) {
        SCOPED_TRACE(c.args);
        expectOutcome(c.coinsUnreadable, toolIn(dir, c.args));
    }
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "coins"));
    EXPECT_TRUE(fs::is_empty(fs::path(dir) / "coins"));
}

// A folder the tool may not write into: the reads answer, the writes fail and the player's files
// stay as they were.
TEST_F(ToolTest, WritesIntoAReadOnlyFolderFail) {
    // Root writes into a mode 555 folder; an ordinary user does not.
    auto as = asOrdinaryUser();
    if (!as) GTEST_SKIP() << "running as root with no ordinary user to become, a read-only folder is writable";
    const std::string dir = docPath("player");
    ASSERT_TRUE(fs::create_directory(dir));
    ASSERT_EQ(toolIn(dir, "coins set 7").code, 0);
    const std::string coins = readDoc("player/coins");
    fs::permissions(docs, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const auto& c : kFolderCommands) {
        SCOPED_TRACE(c.args);
        Result r = toolIn(dir, c.args, "", *as);
        expectOutcome(c.readOnlyFolder, r);
        if (std::string(c.args) == "coins show") {
            EXPECT_EQ(r.out, "7\n");
        }
    }
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(readDoc("player/coins"), coins);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "push_inbox"));
}

}  // namespace
