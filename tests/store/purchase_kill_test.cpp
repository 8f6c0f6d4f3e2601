// The real game killed at random moments between the purchase sheet's approval and the end of
// crediting, over and over, on one documents directory: after every restart each approved
// purchase is credited exactly once. NASMA_PURCHASE_KILL_TRIALS sets the number of trials.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "store/iap.h"

using nlohmann::json;

namespace {

// Given to both the killed and the settling runs, so a restart never sees a different date.
constexpr const char* kDeviceTime = "2026-01-10 12:00:00";

// Whoever spawns a child owns its process and both pipe ends until finish() closes and reaps them.
struct Child {
    pid_t pid = -1;
    int in = -1;  // its standard input
    FILE* out = nullptr;
};

Child spawn(const std::string& docs, bool virtualTime) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string bin = std::string(NASMA_BIN_DIR) + "/nasma";
        std::vector<const char*> argv = {bin.c_str(), "--headless", "--time-url", "device",   "--device-time",
                                         kDeviceTime, "--docs",     docs.c_str(), "--script", "-"};
        // Index 2 is just after the program's name and --headless. Further along, the flag could
        // come between an option and its value.
        if (virtualTime) argv.insert(argv.begin() + 2, "--virtual-time");
        // execv reads up to a null pointer, so this comes after the optional insertion.
        argv.push_back(nullptr);
        ::execv(bin.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The parent has closed its copies of the child's ends. If it kept the write end of the output
    // pipe, getline in nextDump would never see the end of the stream once the child died.
    return {pid, toChild[1], ::fdopen(fromChild[0], "r")};
}

void send(const Child& c, const std::string& lines) {
    ssize_t n = ::write(c.in, lines.data(), lines.size());
    (void)n;
}

// The next dump line the child prints.
json nextDump(const Child& c) {
    char* line = nullptr;
    size_t cap = 0;
    json j;
    while (::getline(&line, &cap, c.out) > 0) {
        // Other output can be mixed with the dumps, which are single lines that start with a
        // brace. If the stream ends first, j stays null; a broken line parses to a discarded
        // value. Neither passes is_object().
        if (line[0] != '{') continue;
        j = json::parse(line, nullptr, false);
        break;
    }
    std::free(line);
    return j;
}

int finish(Child& c) {
    ::close(c.in);
    if (c.out) std::fclose(c.out);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    // The raw wait status, so that the caller can tell a kill from a normal exit.
    return status;
}

// A clean run on virtual time, long enough for redelivery, crediting and finishing: the dump.
json settledRun(const std::string& docs) {
    Child c = spawn(docs, true);
    send(c, "wait 3000\ndump\nquit\n");
    json d = nextDump(c);
    finish(c);
    return d;
}

// A missing file reads as JSON null, and text that does not parse gives a discarded value instead
// of an exception.
json readJson(const std::string& path) { return json::parse(eng::readFile(path).value_or("null"), nullptr, false); }

// A trial adds to one of the three kill positions, but to trials only after its last check passed.
struct Figures {
    int trials = 0, beforeCredit = 0, creditedNotFinished = 0, finished = 0;
};

// One documents directory's share of the trials.
void runTrials(const std::string& docs, int trials, unsigned seed, Figures& fig) {
    // The balance before any purchase. Later balances must equal this plus the coins of the whole
    // ledger.
    const int base = settledRun(docs)["coins"]["balance"].get<int>();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterMs(0, 1100);  // the sheet's latency 600 + finishing 300, and beyond
    const char* answers[] = {"approve", "pending"};
    for (int t = 0; t < trials; ++t) {
        const auto& pack = iap::kPacks[rng() % std::size(iap::kPacks)];
        Child c = spawn(docs, false);
        // The dump comes after the sheet's answer, so reading it proves the answer was handled.
        // The last wait outlives the longest kill delay, 5000 against 1100 ms, so the game is
        // still running when the signal comes.
        send(c, std::string("wait 100\npurchase ") + pack.id + "\npurchaseSheet " + answers[rng() % 2] +
                    "\ndump\nwait 5000\n");
        json approved = nextDump(c);
        ASSERT_TRUE(approved.is_object()) << "the game did not reach the approval in trial " << t;
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        ::kill(c.pid, SIGKILL);
        int status = finish(c);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << t << " ended before it was killed";

        // Where the kill landed.
        json ledgerNow = readJson(eng::joinPath(docs, "coins")).value("purchases", json::array());
        json storeNow = readJson(eng::joinPath(docs, "billing_simulator.json"));
        const json& last = storeNow["transactions"].back();
        bool inLedger = false;
        for (auto& e : ledgerNow) inLedger |= e["transaction"] == last["id"];
        // Finished is tested first, because a finished purchase is expected in the ledger too and
        // would otherwise count as creditedNotFinished.
        if (last["finished"] == true) ++fig.finished;
        else if (inLedger) ++fig.creditedNotFinished;
        else ++fig.beforeCredit;

        json d = settledRun(docs);
        json ledger = readJson(eng::joinPath(docs, "coins"))["purchases"];
        json store = readJson(eng::joinPath(docs, "billing_simulator.json"));
        ASSERT_TRUE(store["transactions"].is_array());
        ASSERT_EQ(store["transactions"].size(), size_t(t + 1)) << "every trial's purchase was approved";
        std::map<std::string, int> seen;
        int coins = 0;
        for (auto& e : ledger) {
            ++seen[e["transaction"].get<std::string>()];
            coins += e["coins"].get<int>();
        }
        for (auto& r : store["transactions"]) {
            const std::string id = r["id"];
            // An id missing from the ledger gets a zero here, so a lost credit fails just as a
            // double one does. With the equal sizes checked below, no ledger line can be left
            // without a transaction.
            ASSERT_EQ(seen[id], 1) << "transaction " << id << " credited " << seen[id] << " times, trial " << t;
            ASSERT_EQ(r["finished"], true) << "transaction " << id << " still unfinished after a clean run";
            ASSERT_EQ(r["state"], "purchased");
        }
        ASSERT_EQ(ledger.size(), store["transactions"].size()) << "the ledger holds a purchase nobody paid";
        ASSERT_EQ(d["coins"]["balance"].get<int>(), base + coins) << "balance after trial " << t;
        ++fig.trials;
    }
}

TEST(PurchaseKillTest, EveryApprovedPurchaseIsCreditedExactlyOnceWhateverMomentTheGameDies) {
    int trials = 12;
    // Text that is not a number gives 0, which is raised to one trial.
    if (const char* n = std::getenv("NASMA_PURCHASE_KILL_TRIALS")) trials = std::max(1, std::atoi(n));
    const int workers = std::min(trials, 4);
    std::vector<std::string> dirs;
    // Sized before the threads start: each worker writes its own element, so no lock is needed and
    // no reference moves.
    std::vector<Figures> figs(size_t(workers), Figures{});
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-purchase-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dirs.push_back(tmpl);
    }
    // A second loop, so that dirs no longer grows while threads read it, and a failed mkdtemp
    // returns before a thread exists that would need joining.
    for (int w = 0; w < workers; ++w) {
        // The first workers take the remainder: 14 trials on 4 workers are shared as 4, 4, 3 and
        // 3.
        int share = trials / workers + (w < trials % workers ? 1 : 0);
        threads.emplace_back(
            [&, w, share] { runTrials(dirs[size_t(w)], share, 1234u + unsigned(w), figs[size_t(w)]); });
    }
    for (auto& t : threads) t.join();
    Figures all;
    for (auto& f : figs) {
        all.trials += f.trials;
        all.beforeCredit += f.beforeCredit;
        all.creditedNotFinished += f.creditedNotFinished;
        all.finished += f.finished;
    }
    std::printf(
        "[ purchase kill ] %d trials: killed before the credit %d, after the credit before the store "
        "finished %d, after finishing %d; every purchase credited exactly once\n",
        all.trials, all.beforeCredit, all.creditedNotFinished, all.finished);
    // A failed assertion ends just its own worker's runTrials, which leaves this sum short.
    EXPECT_EQ(all.trials, trials);
    for (auto& d : dirs) std::filesystem::remove_all(d);
}

}  // namespace
