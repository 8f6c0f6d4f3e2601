#pragma once
// The season tests' fixture: a scratch folder and nasma-tool run in it.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

namespace season_test {

using nlohmann::json;

inline const std::string kSource = NASMA_SOURCE_DIR;
inline const std::string kShipped = kSource + "/res/content/puzzles.json";
inline const std::string kBank = kSource + "/tools/season/bank.json";
// The candidate season for the next Ramadan and the seed it is built with.
inline const std::string kNext = kSource + "/res/content/next/puzzles.json";
inline const char* const kNextSeed = "11";

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An answer as a season counts it: without spaces and without a leading "ال".
inline std::string answerKey(std::string a) {
    a.erase(std::remove(a.begin(), a.end(), ' '), a.end());
    const std::string al = "ال";
    return a.size() > al.size() + 2 && a.compare(0, al.size(), al) == 0 ? a.substr(al.size()) : a;
}

// The answers a season file asks, by key.
inline std::set<std::string> answerKeys(const std::string& file) {
    std::set<std::string> keys;
    const json season = json::parse(slurp(file));
    for (const auto& b : season["puzzles"])
        for (const auto& c : b["clues"]) keys.insert(answerKey(c["a"]));
    return keys;
}

// The month's own answers of a bank (pinned to days), by key: the only ones a later season may
// ask again, with another question.
inline std::set<std::string> pinnedKeys(const std::string& bankFile) {
    std::set<std::string> keys;
    const json bank = json::parse(slurp(bankFile));
    for (const auto& c : bank["clues"])
        if (c.contains("day")) keys.insert(answerKey(c["a"]));
    return keys;
}

// The questions a season file asks, with their answers.
inline std::set<std::pair<std::string, std::string>> questions(const std::string& file) {
    std::set<std::pair<std::string, std::string>> out;
    const json season = json::parse(slurp(file));
    for (const auto& b : season["puzzles"])
        for (const auto& c : b["clues"]) out.insert({c["a"].get<std::string>(), c["q"].get<std::string>()});
    return out;
}

class SeasonTool : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out, err;
    };

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-season-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    Result tool(const std::string& args, const std::string& input = "") {
        return run(std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + dir + "' --res '" + kSource + "/res' " + args,
                   input);
    }
    // Any command line, standard input from `input`, its outputs kept.
    Result run(const std::string& command, const std::string& input = "") {
        std::ofstream(path("in.txt"), std::ios::binary) << input;
        std::string cmd = command + " < '" + path("in.txt") + "' > '" + path("out.txt") + "' 2> '" + path("err.txt") +
                          "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(path("out.txt")), slurp(path("err.txt"))};
    }

    std::string write(const std::string& name, const json& j) {
        std::ofstream(path(name), std::ios::binary) << j.dump();
        return path(name);
    }

    // Both checks a season must pass before it ships.
    void expectValid(const std::string& file) {
        Result content = tool("content check '" + file + "'");
        EXPECT_EQ(content.code, 0) << content.out << content.err;
        EXPECT_NE(content.out.find("30 boards"), std::string::npos) << content.out;
        Result season = tool("season check '" + file + "'");
        EXPECT_EQ(season.code, 0) << season.out << season.err;
        EXPECT_EQ(season.err, "");
    }

    std::string dir;
};

}  // namespace season_test
