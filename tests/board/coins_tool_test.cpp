/*
 * Runs the built nasma-tool binary through the shell and checks its coins commands by exit code,
 * printed text and the files left behind. Each test gets a fresh temporary docs directory, so the
 * balance one call stores is what the next call in the same test reads. Settings are written first
 * where a test needs an install that is past its first run.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"

namespace {

class CoinsToolTest : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out, err;
    };
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the template has to be a writable string, and
        // docs is taken from it only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-coins-tool-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        // The captured output sits beside docs, not in it, so the tool's directory holds only what
        // the tool or the test put there.
        out = docs + ".out";
        err = docs + ".err";
    }
    void TearDown() override {
        // With an error code, remove reports failure instead of throwing, so a test that never ran
        // the tool still tears down.
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
        std::filesystem::remove(out, ec);
        std::filesystem::remove(err, ec);
    }
    Result tool(const std::string& args) {
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + docs + "' --res '" + NASMA_SOURCE_DIR +
                          "/res' coins " + args + " > '" + out + "' 2> '" + err + "'";
        // system() gives a wait status, not the exit code: an exit with 2 has to be unpacked by
        // WEXITSTATUS. A tool ended by a signal yields -1, which matches no expected code.
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, eng::readFile(out).value_or(""),
                eng::readFile(err).value_or("")};
    }
    nlohmann::json coinsFile() {
        // Without exceptions, a missing or malformed file gives a discarded value.
        return nlohmann::json::parse(eng::readFile(docs + "/coins").value_or(""), nullptr, false);
    }
    void writeSettings(const nlohmann::json& j) { ASSERT_TRUE(eng::writeFileAtomic(docs + "/settings", j.dump())); }
    std::string docs, out, err;
};

TEST_F(CoinsToolTest, ShowReadsTheBalanceAsTheGameDoes) {
    // A fresh install shows the welcome grant the game would give, and a look writes nothing.
    Result fresh = tool("show");
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_EQ(fresh.out, "10\n");
    EXPECT_FALSE(std::filesystem::exists(docs + "/coins"));
    EXPECT_FALSE(std::filesystem::exists(docs + "/settings"));
    // After the first run a missing file is an empty balance.
    writeSettings({{"firstOpen", false}});
    std::filesystem::remove(docs + "/coins");
    EXPECT_EQ(tool("show").out, "0\n");
}

TEST_F(CoinsToolTest, SetWritesBothCopiesSoTheGameReadsTheNewBalance) {
    writeSettings({{"firstOpen", false}});
    for (const char* n : {"37", "0", "9999999", "5"}) {
        Result set = tool(std::string("set ") + n);
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out, std::string(n) + "\n");
        EXPECT_EQ(tool("show").out, std::string(n) + "\n");
    }
    // A hand-edited copy reads as 0, and set mends it.
    auto file = coinsFile();
    // Flipping the lowest bit shifts the number by exactly one, so the file stays valid JSON and
    // only the two copies disagree.
    file["D2Ol1"] = file["D2Ol1"].get<long long>() ^ 1;
    ASSERT_TRUE(eng::writeFileAtomic(docs + "/coins", file.dump()));
    EXPECT_EQ(tool("show").out, "0\n");
    EXPECT_EQ(tool("set 12").out, "12\n");
    EXPECT_EQ(tool("show").out, "12\n");
}

TEST_F(CoinsToolTest, UsageErrors) {
    // 10000000 is just past 9999999, which the test above sets successfully.
    for (const char* args : {"", "list", "set", "set x", "set 12abc", "set 99999999999", "show 3", "set 1 2", "set -1",
                             "set -5", "set 10000000", "set 2147483647", "set -2147483648"})
        EXPECT_EQ(tool(args).code, 2) << args;
    EXPECT_NE(tool("set").err.find("coins show | set N"), std::string::npos);
}

}  // namespace
