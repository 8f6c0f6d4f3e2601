// The game's command line: both option forms, "--", and short errors that name the mistake.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "app/app_main.h"
#include "engine/core/version.h"

namespace {

namespace fs = std::filesystem;

// What one run left behind. code is the exit status, or -1 when no temporary folder could be made
// or the command did not end by a normal exit, so -1 never matches an expected status.
struct GameRun {
    int code;
    std::string out, err;
};

// The game binary headless with the arguments (and a script on standard input).
GameRun game(const std::string& args, const std::string& script = "") {
    std::string tmpl = (fs::temp_directory_path() / "nasma-cli-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {-1, "", ""};
    fs::path dir = tmpl;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the shell opens it as standard input.
    std::ofstream(dir / "script") << script;
    // args goes into the shell line as it stands: a test quotes its own values, and $$ becomes the
    // shell's process id, which gives a run its own documents folder.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(NASMA_BIN_DIR) + "/nasma " +
                      args + " < " + (dir / "script").string() + " >" + (dir / "out").string() + " 2>" +
                      (dir / "err").string();
    int raw = std::system(cmd.c_str());
    auto slurp = [&](const char* name) {
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // system() returns a wait status, not an exit code, hence the macros. Both files are read into
    // the result here, before remove_all deletes the folder.
    GameRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out"), slurp("err")};
    fs::remove_all(dir);
    return r;
}

}  // namespace

TEST(CommandLine, BothFormsAndTheEndOfOptions) {
    app::AppOptions o;
    std::string error;
    // One call covers a value after = and a value in the next argument, and a closing -- with
    // nothing behind it, which is accepted.
    ASSERT_TRUE(app::parseOptions({"--device=ipad", "--docs", "/tmp/d", "--set=ramadanDays=29", "--window-scale=0.5",
                                   "--headless", "--seed=7", "--"},
                                  o, error))
        << error;
    EXPECT_EQ(o.device, "ipad");
    EXPECT_EQ(o.docsDir, "/tmp/d");
    EXPECT_EQ(o.sets, std::vector<std::string>{"ramadanDays=29"});
    EXPECT_FLOAT_EQ(o.windowScale, 0.5f);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 7u);
    // A value may begin with dashes.
    app::AppOptions dashes;
    ASSERT_TRUE(app::parseOptions({"--docs", "--odd-folder"}, dashes, error)) << error;
    EXPECT_EQ(dashes.docsDir, "--odd-folder");
}

TEST(CommandLine, MistakesGiveOneLineNamingThem) {
    // error is only the beginning of the message expected. In the first case --headles passes as a
    // shortened --headless, so the error names --fullscreen; --dev would fit two options and is
    // refused.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--headles", "--fullscreen"}, "unknown option --fullscreen"},
        {{"--vrebose"}, "unknown option --vrebose (did you mean --verbose?)"},
        {{"--dev", "ipad"}, "option --dev is ambiguous: --device --device-time"},
        {{"--device"}, "--device needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--window-scale", "0"}, "--window-scale takes a number from 0.05 to 8"},
        {{"--window-scale=-2"}, "--window-scale takes a number from 0.05 to 8"},
        {{"--window-scale", "nan"}, "--window-scale takes a number from 0.05 to 8"},
        {{"--window-scale", ""}, "--window-scale takes a number from 0.05 to 8"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--set", "=1"}, "--set takes NAME=JSON"},
        {{"--", "--headless"}, "unexpected argument --headless"},
        {{"ipad"}, "unexpected argument ipad"},
        {{"--device", "nokia"}, "unknown device nokia"},
    };
    for (const auto& c : cases) {
        app::AppOptions o;
        std::string error;
        EXPECT_FALSE(app::parseOptions(c.args, o, error)) << c.args[0];
        // rfind from position 0 can match only at the very start, so this is a starts-with check;
        // the message may go on after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(CommandLine, TheBinarySaysItShortAndKnowsItsVersion) {
    GameRun bad = game("--headless --fullscreen");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "nasma: unknown option --fullscreen\nTry 'nasma --help' for the options.\n");
    GameRun version = game("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("nasma ") + eng::kAppVersion + "\n");
    GameRun help = game("--help");
    EXPECT_EQ(help.code, 0);
    // The engine's steps and those the game's modules add (lifecycle, ads, menus, store).
    for (const char* step :
         {"goto SCENE", "touch began|moved|ended|cancelled X Y", "--res DIR", "--opt=VALUE", "  push TEXT [JSON]\n",
          "  adFill NETWORK on|off\n", "  videoSkip\n", "  offerwallEarn\n", "  tapName NAME\n"})
        EXPECT_NE(help.out.find(step), std::string::npos) << step;
}

TEST(CommandLine, ASetNameThatIsNoParameterIsWarnedAbout) {
    // The single quotes are for the shell: they carry the inner double quotes through, so that the
    // value arrives as a JSON string. Only the small s in ramadanstart is wrong.
    GameRun r = game(
        "--headless --virtual-time --time-url device --docs /tmp/nasma-cli-docs-$$ "
        "--set 'ramadanstart=\"1 March 2025 00:00:01\"' --set ramadanDays=29 --script -",
        "quit\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("configuration: --set ramadanstart is not a configuration parameter (did you mean "
                         "ramadanStart?)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("--set ramadanDays"), std::string::npos) << r.err;
    // A pattern, because the process id that $$ stood for is known only to the shell that ran the
    // game.
    std::system("rm -rf /tmp/nasma-cli-docs-*");
}

TEST(CommandLine, AScriptEndsWhenTheAppCloses) {
    // Back on the main menu closes the app: the steps after it never run, and the run succeeds.
    GameRun r = game("--headless --virtual-time --time-url device --docs /tmp/nasma-cli-close-$$ --script -",
                     "wait 3000\nkey back\ndump\nwait 1000\nfly away\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("back: closing the app"), std::string::npos) << r.err;
    // An empty output shows that dump, the step right after key back, did not run.
    EXPECT_EQ(r.out, "");
    std::system("rm -rf /tmp/nasma-cli-close-*");
}

TEST(CommandLine, AScreenshotThatCannotBeSavedFailsTheRun) {
    // Neither path can be written: the first lies in folders that do not exist, the second treats
    // a device file as a folder.
    for (const char* path : {"/nonexistent-nasma/d/x.png", "/dev/null/x.png"}) {
        GameRun r = game(std::string("--headless --virtual-time --demo --docs /tmp/nasma-cli-shot-$$ --script -"),
                         std::string("wait 100\nscreenshot ") + path + "\ndump\n");
        EXPECT_EQ(r.code, 2) << path;
        EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_FALSE(fs::exists("/nonexistent-nasma"));
    }
    std::system("rm -rf /tmp/nasma-cli-shot-*");
}
