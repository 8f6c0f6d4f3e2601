// --verbose and --quiet choose which console lines the game prints.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the game headless with a script and the options; returns what it wrote on standard error.
std::string consoleOf(const std::string& args, const std::string& script) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "nasma-log-options-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return "";
    fs::path dir = tmpl;
    {
        std::ofstream s(dir / "script");
        s << script << "quit\n";
    }
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(NASMA_BIN_DIR) +
                      "/nasma --headless --virtual-time --docs " + (dir / "docs").string() + " " + args + " --script " +
                      (dir / "script").string() + " >/dev/null 2>" + (dir / "err").string();
    std::system(cmd.c_str());
    std::ifstream in(dir / "err");
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove_all(dir);
    return ss.str();
}

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

}  // namespace

TEST(LogOptions, EachLevelShowsWhatItShould) {
    // Port 1 refuses: the clock's sync fails with an error line.
    const std::string offline = "--time-url http://127.0.0.1:1/";
    const std::string script = "wait 500\nsettle 5000\n";
    struct Case {
        const char* option;
        bool info, debug;
    } cases[] = {{"", true, false}, {"--quiet", false, false}, {"--verbose", true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::string err = consoleOf(offline + " " + c.option, script);
        EXPECT_TRUE(has(err, "NetworkClock: Sync Network error!")) << err;  // errors always show
        EXPECT_EQ(has(err, "billing simulator: store "), c.info) << err;
        // The game's own chatter is for debugging.
        EXPECT_EQ(has(err, "M.isIphoneX "), c.debug) << err;
        EXPECT_EQ(has(err, "automation: settle 5000"), c.debug) << err;
    }
}
