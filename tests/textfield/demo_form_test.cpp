#include "engine/core/source_dir.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

namespace {

// The demo's form driven through the real binary: each dump line parsed.
std::vector<nlohmann::json> runDemo(const std::string& script) {
    auto dir = std::filesystem::temp_directory_path() / ("nasma-textfield-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma --headless --virtual-time --demo --quiet --docs " +
                      (dir / "docs").string() + " --script - < " + (dir / "script.txt").string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
    std::filesystem::remove_all(dir);
    std::vector<nlohmann::json> dumps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

}  // namespace

TEST(DemoForm, TypingMovesDownTheFormAndTheCardStaysAboveTheKeyboard) {
    auto d = runDemo(
        "wait 1200\ndump\ntap 400 995\nwait 300\ntype \"محمد Ali  123\"\nkey return\nwait 300\ndump\n"
        "key return\nwait 300\ntype ali@mail.com\ndump\ntap 400 150\nwait 300\ndump\nquit\n");
    ASSERT_EQ(d.size(), 4u);
    const float restY = d[0]["textFields"][0]["y"];
    EXPECT_EQ(d[0]["keyboard"]["shown"], false);

    auto& f1 = d[1]["textFields"];
    EXPECT_EQ(f1[0]["text"], "محمد Ali  123");  // the quotes round the text are not typed, its spaces are
    EXPECT_EQ(f1[1]["focused"], true);
    EXPECT_EQ(d[1]["keyboard"]["shown"], true);
    // The edited field's bottom is above the keyboard's top.
    const float top = d[1]["keyboard"]["top"];
    EXPECT_LT(float(f1[1]["y"]) + 35, top);
    EXPECT_LT(float(f1[0]["y"]), restY);

    EXPECT_EQ(d[2]["textFields"][2]["text"], "ali@mail.com");
    EXPECT_EQ(d[2]["keyboard"]["kind"], "email");
    EXPECT_LT(float(d[2]["textFields"][2]["y"]) + 35, float(d[2]["keyboard"]["top"]));

    // A touch outside every field ends editing and the card goes back.
    EXPECT_EQ(d[3]["keyboard"]["shown"], false);
    EXPECT_NEAR(float(d[3]["textFields"][0]["y"]), restY, 0.5);
}
