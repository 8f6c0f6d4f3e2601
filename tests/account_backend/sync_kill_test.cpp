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
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "engine/net/http_client.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// An empty variable counts as unset; text that does not start with a number gives 0, as atoi does.
int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// A device is a folder under root, and play runs the real binary on it in a child process. The
// script, log and dump lie beside that folder under its name, so they never mix with the files the
// game keeps.
class SyncKillTest : public ::testing::Test {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();
    fs::path root;

    void SetUp() override {
        // The backend settings are loaded with the fixture but judged here, so a test without a
        // backend fails at once with the reason.
        ASSERT_TRUE(env.ok()) << env.why;
        std::string tmpl = (fs::temp_directory_path() / "nasma-sync-kill-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, which is why tmpl is a string of
        // its own and root is taken from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // Setting the variable to anything, even to nothing, keeps the folders for a look at the
        // logs. The error code overload keeps a failed removal from throwing.
        if (!std::getenv("NASMA_KEEP_KILL_FOLDERS")) fs::remove_all(root, ec);
    }

    // Starts the game on a folder with a script; killMs >= 0 kills it that long after the start.
    // Returns true when it ended by itself with status 0.
    bool play(const fs::path& docs, const std::string& script, int killMs = -1,
              const std::vector<std::string>& extra = {}) {
        fs::create_directories(docs);
        const fs::path file = docs.string() + ".script";
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), f);
        // Closed before the fork, so the script is completely on disk when the child opens it and
        // no buffered text is copied into the child.
        std::fclose(f);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Appending keeps the output of all runs of one device in one log, the killed ones
            // included.
            int log = ::open((docs.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("NASMA_PARSE_REST_KEY", env.restKey.c_str(), 1);
            std::string bin = std::string(NASMA_BIN_DIR) + "/nasma";
            std::vector<std::string> args = {bin,          "--docs",         docs.string(),
                                             "--headless", "--virtual-time", "--time-url",
                                             "device",     "--device",       "android",
                                             "--consent",  "accept",         "--parse-url",
                                             env.parseUrl, "--parse-app-id", env.appId,
                                             "--script",   file.string()};
            // Extra options come after the fixed ones; restart and the registration test use them
            // for the clock and the settings.
            args.insert(args.end(), extra.begin(), extra.end());
            // These pointers lead into the strings of args, so args must not change from here on.
            // The null at the end is what execv needs to find the end of the list.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(bin.c_str(), argv.data());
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
        // A child ended by a signal has not exited, so a kill gives false, and so does the 127 of
        // a binary that could not be started.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A missing file gives null and a torn one a discarded value, neither of which throws. Both
    // fail is_object(), so that one check tells the callers whether the store is whole.
    static json coinsFile(const fs::path& docs) {
        return json::parse(eng::readFile((docs / "coins").string()).value_or("null"), nullptr, false);
    }
    // Being a set, it swallows a repeated id; comparing its size with the ledger's is how the test
    // finds an entry held twice.
    static std::set<std::string> ids(const json& coins) {
        std::set<std::string> out;
        if (coins.is_object() && coins.contains("ledger"))
            for (auto& e : coins["ledger"]) out.insert(e.value("id", ""));
        return out;
    }
    // A clean start that syncs (and runs `more`) and says what it holds.
    json restart(const fs::path& docs, const std::string& more = "", const std::vector<std::string>& extra = {}) {
        const fs::path dumpFile = docs.string() + ".dump";
        // Otherwise a run that died before its dump would leave the old one to be read as if it
        // were new.
        fs::remove(dumpFile);
        // `more` goes between the sync and the dump, so its lines must each end in a newline and
        // their effect is in the result. On failure the first 4000 characters of the log are
        // shown.
        EXPECT_TRUE(play(docs, "wait 3500\nsync\n" + more + "dump " + dumpFile.string() + "\nquit\n", -1, extra))
            << eng::readFile(docs.string() + ".log").value_or("").substr(0, 4000);
        return json::parse(eng::readFile(dumpFile.string()).value_or("null"), nullptr, false);
    }
    // A record read with the master key, behind the game's back.
    json master(const std::string& path) {
        eng::net::HttpClient client;
        eng::net::Request req;
        req.url = env.parseUrl + path;
        req.headers.set("X-Parse-Application-Id", env.appId);
        req.headers.set("X-Parse-Master-Key", env.masterKey);
        json out;
        client.send(req, [&out](const eng::net::Response& r) { out = json::parse(r.body, nullptr, false); });
        // The callback fills the local `out`, so the answer has to be waited for before returning.
        // Without one the result stays null, which the callers' checks on its fields turn down.
        client.waitAll(20000);
        return out;
    }
    // The balance as the coin rules make it of the file's entries.
    static int sumOf(const json& coins) {
        // A new player starts with 10 coins and the balance does not go below 0: entries of -2 and
        // 1 make 9, a single -12 makes 0.
        long long sum = 10;
        for (auto& e : coins["ledger"]) sum += e.value("amount", 0);
        return int(std::max(0LL, sum));
    }
};

// One purchase from request to approval, then a sync. A kill can fall before the approval, between
// the credit and the sync, or inside the sync.
const char* kBuy = "purchase nasma_ramadan2_hints_2\nwait 300\npurchaseSheet approve\nwait 1500\nsync\n";

}  // namespace

TEST_F(SyncKillTest, NoKillLosesACoinEntryOrCountsOneTwiceAndTwoDevicesAgreeAfterwards) {
    const int trials = envInt("NASMA_ACCOUNT_KILL_TRIALS", 24);
    const fs::path a = root / "a", b = root / "b";
    // The account is made before any kill, so all the trials work on the same one.
    json first = restart(a);
    ASSERT_TRUE(first["account"]["id"].is_string()) << first["account"].dump();
    std::string script = "wait 3500\nsync\n";
    for (int i = 0; i < 4; ++i) script += kBuy;
    script += "quit\n";

    // An uncut run tells how long one takes; kills land anywhere in it.
    auto t0 = Clock::now();
    ASSERT_TRUE(play(a, script));
    // The lower bound of 20 keeps the range of random moments below from becoming empty, which
    // would be a division by zero.
    const int runMs = std::max(20,
                               int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()));
    std::mt19937 rng(std::random_device{}());
    int killed = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        // With a run of 1000 ms the kill falls between 0 and 1199 ms, so some land after the usual
        // end. Such a run may finish by itself, and then it is not counted as killed.
        if (!play(a, script, int(rng() % unsigned(runMs + runMs / 5)))) ++killed;
        // Read before the restart, because the restart syncs and may write the store again.
        const json before = coinsFile(a);
        ASSERT_TRUE(before.is_object()) << "the coins store is whole after the kill";
        const json after = restart(a);
        const json coins = coinsFile(a);
        ASSERT_TRUE(coins.is_object());
        const auto held = ids(coins);
        // Checked in one direction: the restart may add entries, but it may not drop any.
        for (const auto& id : ids(before)) EXPECT_TRUE(held.count(id)) << id << " was lost";
        EXPECT_EQ(held.size(), coins["ledger"].size()) << "an entry is there twice";
        // Compares what the running game reports with what its file adds up to, so a balance that
        // drifted from its entries shows here.
        EXPECT_EQ(after["coins"]["balance"], sumOf(coins));
        EXPECT_EQ(after["account"]["lastSync"]["result"], "ok");
    }
    // The numbers go into the test report, where a run with few real kills can be seen.
    RecordProperty("trials", trials);
    RecordProperty("killedMidRun", killed);
    RecordProperty("runMs", runMs);

    // A second device takes the account with the code the first one keeps, and both agree.
    std::string code;
    {
        const fs::path out = root / "code";
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + a.string() + "' account code > '" +
                          out.string() + "' 2>/dev/null";
        // A failing status means the tool had no code to give; its messages are thrown away so
        // that the file holds nothing but the code.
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
    // Six groups of four characters and five dashes: 24 + 5 = 29.
    ASSERT_EQ(code.size(), 29u) << code;
    ASSERT_TRUE(play(b,
                     "wait 3500\nsync\ntapName mainMenu.settings\nwait 600\ntapName settings.more\nwait 600\n"
                     "tapName settings.restore\nwait 700\ntapName restore.code\ntype " +
                         code + "\ntapName restore.send\nsettle\nquit\n"));
    // B has synced since A last ran, so A gets a sync of its own first; the dumps compared below
    // come from the starts after it.
    restart(a);
    json da = restart(a), db = restart(b);
    EXPECT_EQ(da["account"]["id"], db["account"]["id"]);
    // Equal balances could still hide different entries, so the ids are compared as well.
    EXPECT_EQ(ids(coinsFile(a)), ids(coinsFile(b)));
    EXPECT_EQ(da["coins"]["balance"], db["coins"]["balance"]);
    EXPECT_EQ(db["coins"]["balance"], sumOf(coinsFile(a)));
}

TEST_F(SyncKillTest, ARegistrationSentUnderKillsIsStoredOnce) {
    // A quarter of the usual number, 24 / 4 = 6, and never fewer than two.
    const int trials = std::max(2, envInt("NASMA_ACCOUNT_KILL_TRIALS", 24) / 4);
    // A fresh install whose thirty days have three stars each: the player may register.
    build_settings::load(std::string(NASMA_SOURCE_DIR) + "/res/settings.json");
    // Writes the stores from this process, without running the game. The stores live in an inner
    // block, so they are gone before the context is cleared, and reloadAll keeps the next install
    // from seeing this folder's contents.
    auto install = [](const fs::path& docs) {
        fs::create_directories(docs);
        app_context::set({nullptr, nullptr, nullptr, docs.string()});
        {
            comm_datasaver::Store stars("level_stars", true);
            // Thirty days of three stars make the full 90.
            for (int day = 1; day <= 30; ++day) stars.set(day, 3, true);
            EXPECT_TRUE(stars.save());
            comm_datasaver::Store settings("settings", false);
            settings.set("starsShared", 5, true);
            settings.set("showWelcome", false);
        }
        app_context::set({});
        comm_datasaver::reloadAll();
    };
    // The device clock stands on 5 March, after both dates set here.
    const std::vector<std::string> draw = {"--device-time", "2025-03-05 12:00:00",
                                           "--set",         "ramadanStart=\"1 March 2025 00:00:01\"",
                                           "--set",         "prizeShowDate3=\"1 March 2025 00:00:00\""};
    // The same text is played twice on one folder. Selecting all before typing replaces what the
    // field may still hold from the first time instead of adding to it.
    const std::string send =
        "tapName mainMenu.play\nwait 700\ntapName days.prize\nwait 800\n"
        "tapName prize.field.name\nkey selectall\ntype محمد علي\n"
        "tapName prize.field.country\nkey selectall\ntype مصر\n"
        "tapName prize.field.email\nkey selectall\ntype m@example.com\n"
        "tapName prize.send\nsettle\nwait 500\n";
    std::mt19937 rng(std::random_device{}());
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        const fs::path a = root / ("reg" + std::to_string(t));
        install(a);
        // Killed anywhere in a sending, up to just after the server has stored it.
        play(a, "wait 3500\nsync\n" + send + "quit\n", 5 + int(rng() % 60u), draw);
        // Sends the whole form again, this time without a kill. Whether the first sending arrived
        // or not, the server must end with one record.
        json d = restart(a, send, draw);
        // A dump that could not be parsed becomes null here and fails the next check, instead of
        // being indexed.
        const json sent = d.is_object() ? d["prize"]["lastSend"] : json();
        ASSERT_TRUE(sent.is_object() && sent.value("state", "") == "taken")
            << d["prize"].dump() << " " << d["popup"].dump() << " " << d["scene"];
        const std::string objectId = sent.value("objectId", "");
        ASSERT_FALSE(objectId.empty()) << sent.dump();
        json record = master("classes/Prize2/" + objectId);
        ASSERT_TRUE(record.contains("ID")) << record.dump();
        // Asks for the number alone, with limit 0 for the records; the escaped filter reads
        // {"ID":"..."}. A count of 2 would mean that the repeated sending made a second record.
        json same = master("classes/Prize2?count=1&limit=0&where=%7B%22ID%22%3A%22" + record["ID"].get<std::string>() +
                           "%22%7D");
        EXPECT_EQ(same["count"], 1) << "the registration is stored " << same.dump();
    }
}
