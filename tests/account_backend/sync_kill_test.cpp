// The real game killed (SIGKILL) at random moments while it buys coins and syncs with the local
// backend. After every kill a clean start finds the coins store whole, every coin entry of before
// the kill still there, no entry twice and the balance the sum of its entries; at the end a second
// device restores the account's code and both devices agree.
//
// NASMA_ACCOUNT_KILL_TRIALS (default 24) trials, one after another on one device.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <nlohmann/json.hpp>
#include "../support/backend_env.h"
#include "engine/core/files.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

class SyncKillTest : public ::testing::Test {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();
    fs::path root;

    void SetUp() override {
        ASSERT_TRUE(env.ok()) << env.why;
        std::string tmpl = (fs::temp_directory_path() / "nasma-sync-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Starts the game on a folder with a script; killMs >= 0 kills it that long after the start.
    // Returns true when it ended by itself with status 0.
    bool play(const fs::path& docs, const std::string& script, int killMs = -1) {
        fs::create_directories(docs);
        const fs::path file = docs.string() + ".script";
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
        pid_t pid = ::fork();
        if (pid == 0) {
            int log = ::open((docs.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("NASMA_PARSE_REST_KEY", env.restKey.c_str(), 1);
            std::string bin = std::string(NASMA_BIN_DIR) + "/nasma";
            ::execl(bin.c_str(), bin.c_str(), "--docs", docs.c_str(), "--headless", "--virtual-time", "--time-url",
                    "device", "--device", "android", "--consent", "accept", "--parse-url", env.parseUrl.c_str(),
                    "--parse-app-id", env.appId.c_str(), "--script", file.c_str(), (char*)nullptr);
            ::_exit(127);
        }
        int status = 0;
        if (killMs >= 0) {
            auto until = Clock::now() + std::chrono::milliseconds(killMs);
            while (Clock::now() < until && ::waitpid(pid, &status, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static json coinsFile(const fs::path& docs) {
        return json::parse(eng::readFile((docs / "coins").string()).value_or("null"), nullptr, false);
    }
    static std::set<std::string> ids(const json& coins) {
        std::set<std::string> out;
        if (coins.is_object() && coins.contains("ledger"))
            for (auto& e : coins["ledger"]) out.insert(e.value("id", ""));
        return out;
    }
    // A clean start that syncs and says what it holds.
    json restart(const fs::path& docs) {
        const fs::path dumpFile = docs.string() + ".dump";
        fs::remove(dumpFile);
        EXPECT_TRUE(play(docs, "wait 3500\nsync\ndump " + dumpFile.string() + "\nquit\n"));
        return json::parse(eng::readFile(dumpFile.string()).value_or("null"), nullptr, false);
    }
    // The balance as the coin rules make it of the file's entries.
    static int sumOf(const json& coins) {
        long long sum = 10;
        for (auto& e : coins["ledger"]) sum += e.value("amount", 0);
        return int(std::max(0LL, sum));
    }
};

const char* kBuy = "purchase nasma_ramadan2_hints_2\nwait 300\npurchaseSheet approve\nwait 1500\nsync\n";

}  // namespace

TEST_F(SyncKillTest, NoKillLosesACoinEntryOrCountsOneTwiceAndTwoDevicesAgreeAfterwards) {
    const int trials = envInt("NASMA_ACCOUNT_KILL_TRIALS", 24);
    const fs::path a = root / "a", b = root / "b";
    json first = restart(a);
    ASSERT_TRUE(first["account"]["id"].is_string()) << first["account"].dump();
    std::string script = "wait 3500\nsync\n";
    for (int i = 0; i < 4; ++i) script += kBuy;
    script += "quit\n";

    // An uncut run tells how long one takes; kills land anywhere in it.
    auto t0 = Clock::now();
    ASSERT_TRUE(play(a, script));
    const int runMs = std::max(20,
                               int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()));
    std::mt19937 rng(std::random_device{}());
    int killed = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        if (!play(a, script, int(rng() % unsigned(runMs + runMs / 5)))) ++killed;
        const json before = coinsFile(a);
        ASSERT_TRUE(before.is_object()) << "the coins store is whole after the kill";
        const json after = restart(a);
        const json coins = coinsFile(a);
        ASSERT_TRUE(coins.is_object());
        const auto held = ids(coins);
        for (const auto& id : ids(before)) EXPECT_TRUE(held.count(id)) << id << " was lost";
        EXPECT_EQ(held.size(), coins["ledger"].size()) << "an entry is there twice";
        EXPECT_EQ(after["coins"]["balance"], sumOf(coins));
        EXPECT_EQ(after["account"]["lastSync"]["result"], "ok");
    }
    RecordProperty("trials", trials);
    RecordProperty("killedMidRun", killed);
    RecordProperty("runMs", runMs);

    // A second device takes the account with the code the first one keeps, and both agree.
    std::string code;
    {
        const fs::path out = root / "code";
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + a.string() + "' account code > '" +
                          out.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) {
            // No code kept yet: the save row asks the server for one.
            play(a,
                 "wait 3500\nsync\ntapName mainMenu.settings\nwait 600\ntapName settings.more\nwait 600\n"
                 "tapName settings.saveProgress\nsettle\nquit\n");
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        code = eng::readFile(out.string()).value_or("");
        while (!code.empty() && code.back() == '\n') code.pop_back();
    }
    ASSERT_EQ(code.size(), 29u) << code;
    ASSERT_TRUE(play(b,
                     "wait 3500\nsync\ntapName mainMenu.settings\nwait 600\ntapName settings.more\nwait 600\n"
                     "tapName settings.restore\nwait 700\ntapName restore.code\ntype " +
                         code + "\ntapName restore.send\nsettle\nquit\n"));
    restart(a);
    json da = restart(a), db = restart(b);
    EXPECT_EQ(da["account"]["id"], db["account"]["id"]);
    EXPECT_EQ(ids(coinsFile(a)), ids(coinsFile(b)));
    EXPECT_EQ(da["coins"]["balance"], db["coins"]["balance"]);
    EXPECT_EQ(db["coins"]["balance"], sumOf(coinsFile(a)));
}
