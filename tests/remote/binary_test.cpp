// The game binary pointed at a backend by its command line, the REST key from the environment.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "../support/local_http_server.h"
#include "engine/core/files.h"
#include <nlohmann/json.hpp>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A status of -1 means the process did not exit by itself. The dump stays null when no file was
// written and is a discarded value when the file is not JSON, so is_object() covers both.
struct GameRun {
    int status = -1;
    std::string log;
    json dump;
};

// Both strings are pasted into a shell command, so quoting is the caller's task; env takes
// NAME=value pairs placed before the program.
GameRun runGame(const std::string& args, const std::string& env = "") {
    std::string tmpl = (fs::temp_directory_path() / "nasma-remote-bin-XXXXXX").string();
    // mkdtemp writes the final name into the buffer, hence the mutable data(). A fresh directory
    // per run keeps stored documents from reaching the next one.
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    fs::path dir = tmpl;
    {
        std::ofstream s(dir / "script");
        s << "wait 500\nsettle 10000\ndump " << (dir / "dump.json").string() << "\nquit\n";
    }
    // SDL's offscreen and dummy drivers do without a display or sound device. Standard error joins
    // the log because 2>&1 follows the file redirection.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " " + NASMA_BIN_DIR +
                      "/nasma --headless --virtual-time --time-url device --verbose --docs " + (dir / "docs").string() +
                      " " + args + " --script " + (dir / "script").string() + " >" + (dir / "log").string() + " 2>&1";
    GameRun r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.log = eng::readFile((dir / "log").string()).value_or("");
    if (auto d = eng::readFile((dir / "dump.json").string())) r.dump = json::parse(*d, nullptr, false);
    std::error_code ec;
    // Log and dump are in memory by now. With an error code the removal does not throw.
    fs::remove_all(dir, ec);
    return r;
}

TEST(RemoteBinary, TheCommandLinesBackendIsAskedWithTheEnvironmentsKeyThatNoLogShows) {
    testsupport::LocalHttpServer server([](const testsupport::ReceivedRequest& r) {
        if (r.target == "/parse/config")
            return testsupport::Reply{200,
                                      {},
                                      json{{"params", {{"starsForPrize", 60}, {"configSrc", "parse"}}}}.dump()};
        return testsupport::Reply{404, {}, ""};
    });
    // Handed over through the environment, not through the arguments.
    const std::string key = "rest-key-never-logged-7f3a";
    GameRun r = runGame("--device android --play-services 0 --parse-url " + server.url("/parse/") +
                            " --parse-app-id app-x --set 'farseLink=\"" + server.url("/gc_a") + "\"'",
                        "NASMA_PARSE_REST_KEY=" + key);
    ASSERT_EQ(r.status, 0) << r.log;
    bool fetched = false;
    // The request for /gc_a reaches the same server, so the right one is searched for instead of
    // taken by position.
    for (auto& q : server.requests())
        if (q.target == "/parse/config") {
            fetched = true;
            EXPECT_EQ(q.header("X-Parse-REST-API-Key"), key);
            EXPECT_EQ(q.header("X-Parse-Application-Id"), "app-x");
        }
    EXPECT_TRUE(fetched);
    ASSERT_TRUE(r.dump.is_object()) << r.log;
    const json& remote = r.dump["remote"];
    EXPECT_EQ(remote["active"], "parse");
    EXPECT_EQ(remote["configSrc"], "parse");
    EXPECT_EQ(remote["parse"]["lastFetch"], "ok");
    // The two params served above, starsForPrize and configSrc.
    EXPECT_EQ(remote["parse"]["keys"], 2);
    EXPECT_EQ(remote["firebase"]["playServices"], 0);
    // /gc_a falls to the server's 404 branch.
    EXPECT_EQ(remote["farse"]["lastFetch"], "status 404");
    EXPECT_EQ(r.log.find(key), std::string::npos) << "the REST key reached the log";
}

TEST(RemoteBinary, APlayServicesVersionThatIsNoWholeNumberStopsTheStart) {
    // "12x" starts with digits but has a tail, and "1000000000" is refused although it is all
    // digits.
    for (const char* v : {"-1", "abc", "12x", "1000000000"}) {
        GameRun r = runGame(std::string("--play-services ") + v);
        EXPECT_EQ(r.status, 2) << v;
        EXPECT_NE(r.log.find("--play-services takes a whole number"), std::string::npos) << v << r.log;
    }
}

}  // namespace
