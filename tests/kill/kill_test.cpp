// The real game killed (SIGKILL) at random moments while it plays: it opens clues and pays for
// revealed letters, every start writing its stores. After each kill a clean start must find every
// store whole and the coins equal to the starting balance less one coin per letter shown on the
// board (a reveal costs one coin and shows one cell; nothing else in the route shows cells),
// give or take the letters a kill left shown but unpaid.
//
// NASMA_KILL_TRIALS (default 240) trials over NASMA_KILL_WORKERS (default 8) parallel workers.
// A second test kills the game while a promised free reward waits: NASMA_KILL_REWARD_TRIALS
// (default 8).
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include "config/build_settings.h"
#include "content/clue.h"
#include "engine/core/files.h"
#include "content/contentTable.h"
#include "storage/ioUtils.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStartBalance = 100000;

int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::vector<std::string> kGameArgs = {"--headless",    "--virtual-time",
                                            "--time-url",    "device",
                                            "--device",      "android",
                                            "--device-time", "2025-03-05 12:00:00",
                                            "--set",         "ramadanStart=\"1 March 2025 00:00:01\"",
                                            "--consent",     "accept"};

// A running game with its script on a pipe and its dumps read back.
struct Game {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffered;

    Game(const fs::path& docs, const fs::path& errFile, bool virtualTime = true) {
        int toGame[2], fromGame[2];
        if (::pipe2(toGame, O_CLOEXEC) != 0 || ::pipe2(fromGame, O_CLOEXEC) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toGame[0], 0);
            ::dup2(fromGame[1], 1);
            int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::string bin = std::string(NASMA_BIN_DIR) + "/nasma", docsArg = docs.string();
            std::vector<const char*> argv = {bin.c_str(), "--docs", docsArg.c_str()};
            for (auto& a : kGameArgs)
                if (virtualTime || a != "--virtual-time") argv.push_back(a.c_str());
            argv.push_back("--script");
            argv.push_back("-");
            argv.push_back(nullptr);
            ::execv(bin.c_str(), const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        ::close(toGame[0]);
        ::close(fromGame[1]);
        in = toGame[1];
        out = fromGame[0];
    }
    ~Game() {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    bool send(const std::string& line) {
        std::string l = line + "\n";
        return ::write(in, l.data(), l.size()) == ssize_t(l.size());
    }
    // The next line of standard output before the deadline.
    std::optional<std::string> readLine(Clock::time_point deadline) {
        for (;;) {
            size_t nl = buffered.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return line;
            }
            int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (ms <= 0) return std::nullopt;
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return std::nullopt;
            char buf[65536];
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffered.append(buf, size_t(n));
        }
    }
    // Waits for a clean end; the exit status, or -1.
    int finish(int timeoutMs) {
        ::close(in);
        in = -1;
        auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < until) {
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
};

struct Board {
    std::string id;
    int cols = 1;
    std::vector<std::pair<std::string, std::vector<int>>> clues;  // id, cell indexes
};

Board firstBoard() {
    auto table = contentTable::load(std::string(NASMA_SOURCE_DIR) + "/res/content/puzzles.json");
    Board b;
    const auto& src = table.boards.at(0);
    b.id = src.puzzleId;
    b.cols = src.cols;
    for (const auto& r : src.clues) {
        clue c(src.puzzleId, r);
        std::vector<int> cells;
        for (auto cell : c.getPositions()) cells.push_back((cell.row - 1) * src.cols + (cell.col - 1));
        b.clues.emplace_back(c.clueId, cells);
    }
    return b;
}

// The board's shown cells as the stores hold them.
std::string shownCells(const fs::path& docs, const std::string& boardId) {
    auto j = ioUtils::decodeObj(slurp(docs / "puzzles_stats_file"), false);
    if (!j || !j->is_object() || !j->contains(boardId)) return "";
    return (*j)[boardId].value("content", "");
}

// Every store decodes, plain or scrambled; what does not is said.
std::vector<std::string> brokenStores(const fs::path& docs) {
    std::vector<std::string> broken;
    for (auto& e : fs::directory_iterator(docs)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name[0] == '.' || name.ends_with(".jsonl") || name.ends_with(".jsonl.1")) continue;
        if (name.find(".unreadable") != std::string::npos) {
            broken.push_back(name);
            continue;
        }
        std::string text = slurp(e.path());
        if (!ioUtils::decodeObj(text, false) && !ioUtils::decodeObj(text, true)) broken.push_back(name);
    }
    return broken;
}

struct Totals {
    std::atomic<int> trials{0}, killed{0}, midWrite{0}, losses{0}, reveals{0}, freeLetters{0};
    std::mutex mu;
    std::vector<std::string> failures;
    void fail(const std::string& s) {
        std::lock_guard<std::mutex> l(mu);
        ++losses;
        if (failures.size() < 20) failures.push_back(s);
    }
};

// A clean start: its dump, or nothing when the start failed.
std::optional<json> cleanStart(const fs::path& docs, const fs::path& err) {
    Game g(docs, err);
    g.send("wait 1500");
    g.send("dump");
    auto line = g.readLine(Clock::now() + std::chrono::seconds(60));
    g.send("quit");
    if (!line || g.finish(30000) != 0) return std::nullopt;
    json d = json::parse(*line, nullptr, false);
    if (!d.is_object() || !d["coins"].is_object()) return std::nullopt;
    return d;
}

// A clean start: the dump's balance, or nothing when the start failed.
std::optional<long long> cleanStartBalance(const fs::path& docs, const fs::path& err) {
    auto d = cleanStart(docs, err);
    if (!d) return std::nullopt;
    return (*d)["coins"].value("balance", -1LL);
}

// A player past the first start with kStartBalance coins.
bool freshInstall(const fs::path& docs) {
    fs::remove_all(docs);
    fs::create_directories(docs);
    std::ofstream(docs / "settings") << R"({"firstOpen":false})";
    std::string set = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs " + docs.string() + " coins set " +
                      std::to_string(kStartBalance) + " >/dev/null 2>&1";
    return std::system(set.c_str()) == 0;
}

void worker(int w, int trials, unsigned seed, const Board& board, Totals& t) {
    std::mt19937 rng(seed);
    fs::path root = fs::temp_directory_path() / ("nasma-kill-" + std::to_string(::getpid()) + "-" + std::to_string(w));
    fs::path docs = root / "docs", err = root / "stderr.txt";
    if (!freshInstall(docs)) return t.fail("worker " + std::to_string(w) + ": cannot set up");
    std::uniform_int_distribution<int> killAfterMs(20, 2000);
    long long free = 0;  // letters shown but not paid for, each left by a kill between the two writes
    for (int i = 0, done = 0; done < trials; ++i) {
        std::string shown = shownCells(docs, board.id);
        // The clues with a cell still hidden; a finished board starts a new install.
        std::vector<std::string> open;
        for (auto& [id, cells] : board.clues)
            for (int c : cells)
                if (size_t(c) >= shown.size() || shown[size_t(c)] != '1') {
                    open.push_back(id);
                    break;
                }
        if (open.empty()) {
            free = 0;
            if (!freshInstall(docs)) return t.fail("worker " + std::to_string(w) + ": cannot set up");
            continue;
        }
        {
            Game g(docs, err);
            auto deadline = Clock::now() + std::chrono::milliseconds(killAfterMs(rng));
            g.send("wait 1200");
            for (size_t k = 0; k < 3 && Clock::now() < deadline; ++k) {
                const std::string& id = open[(size_t(i) + k) % open.size()];
                g.send("goto scene_puzzle levelNum=1 clueId=\"" + id + "\"");
                g.send("wait 700");
                g.send("dump");
                auto line = g.readLine(deadline);
                if (!line) break;
                json d = json::parse(*line, nullptr, false);
                if (!d.is_object() || !d["puzzle"].is_object() || d["puzzle"]["hints"].empty()) continue;
                auto c = d["puzzle"]["hints"][0]["centre"];
                for (int r = 0; r < 3; ++r) {
                    g.send("tap " + c[0].dump() + " " + c[1].dump());
                    g.send("wait 120");
                    ++t.reveals;
                }
                g.send("wait 900");
            }
            std::this_thread::sleep_for(deadline - Clock::now());
            ::kill(g.pid, SIGKILL);
            int status = 0;
            ::waitpid(g.pid, &status, 0);
            if (WIFSIGNALED(status)) ++t.killed;
            g.pid = -1;
        }
        ++t.trials;
        ++done;
        for (auto& e : fs::directory_iterator(docs))
            if (e.path().filename().string()[0] == '.') {
                ++t.midWrite;  // a temporary file of an atomic write: killed while writing
                break;
            }
        std::string where = "worker " + std::to_string(w) + " trial " + std::to_string(i) + ": ";
        auto broken = brokenStores(docs);
        if (!broken.empty()) {
            t.fail(where + "broken store " + broken[0]);
            return;
        }
        auto balance = cleanStartBalance(docs, err);
        if (!balance) {
            t.fail(where + "the clean start failed: " + slurp(err).substr(0, 400));
            return;
        }
        shown = shownCells(docs, board.id);
        long long cells = std::count(shown.begin(), shown.end(), '1');
        // The letter is shown, then paid for: a kill in between leaves that one letter free.
        // Never a coin paid for nothing, never more than one free letter a kill.
        long long nowFree = *balance - (kStartBalance - cells);
        if (nowFree < free || nowFree > free + 1) {
            t.fail(where + "balance " + std::to_string(*balance) + " with " + std::to_string(cells) + " cells shown, " +
                   std::to_string(free) + " free before");
            return;
        }
        t.freeLetters += int(nowFree - free);
        free = nowFree;
        broken = brokenStores(docs);
        if (!broken.empty()) return t.fail(where + "broken store after the clean start " + broken[0]);
    }
    fs::remove_all(root);
}

struct RewardTotals {
    std::atomic<int> trials{0}, beforePromise{0}, pendingAtKill{0}, paidBeforeKill{0};
};

json storeFile(const fs::path& docs, const std::string& name) {
    for (bool scrambled : {false, true})
        if (auto j = ioUtils::decodeObj(slurp(docs / name), scrambled); j && j->is_object()) return *j;
    return json::object();
}

// The store's rating row tapped on real time, the game killed at a random moment of the reward's
// delay (now and then at once, while the promise and its counter are written), then started again.
void rewardWorker(int w, int trials, unsigned seed, Totals& t, RewardTotals& r) {
    std::mt19937 rng(seed);
    fs::path root = fs::temp_directory_path() /
                    ("nasma-kill-reward-" + std::to_string(::getpid()) + "-" + std::to_string(w));
    fs::path docs = root / "docs", err = root / "stderr.txt";
    std::uniform_int_distribution<int> soon(0, 5), inTheDelay(0, 9000);
    for (int i = 0; i < trials; ++i) {
        std::string where = "reward worker " + std::to_string(w) + " trial " + std::to_string(i) + ": ";
        if (!freshInstall(docs)) return t.fail(where + "cannot set up");
        {
            Game g(docs, err, false);
            g.send("goto scene_puzzle levelNum=1 clueId=\"" + firstBoard().clues[0].first + "\"");
            g.send("wait 600");
            g.send("tap 740 46");  // the coins in the header open the store
            g.send("wait 700");
            g.send("dump");
            auto line = g.readLine(Clock::now() + std::chrono::seconds(30));
            json d = line ? json::parse(*line, nullptr, false) : json();
            if (!d.is_object() || !d["store"]["overlay"].is_object())
                return t.fail(where + "the store did not open: " + slurp(err).substr(0, 400));
            g.send("tapName store.row.rate");
            g.send("wait 10000");
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 4 == 0 ? soon(rng) : inTheDelay(rng)));
            ::kill(g.pid, SIGKILL);
            ::waitpid(g.pid, nullptr, 0);
            g.pid = -1;
        }
        const bool promised = !storeFile(docs, "free_rewards").value("pending", json::array()).empty();
        const bool paid = storeFile(docs, "coins").value("purchases", json::array()).size() == 1;
        const int rated = storeFile(docs, "settings").value("rateTimes", 0);
        ++(paid ? r.paidBeforeKill : promised ? r.pendingAtKill : r.beforePromise);
        auto d = cleanStart(docs, err);
        if (!d) return t.fail(where + "the clean start failed: " + slurp(err).substr(0, 400));
        const long long balance = (*d)["coins"].value("balance", -1LL);
        json ledger = storeFile(docs, "coins").value("purchases", json::array());
        // The coins once, by the reward's id, whenever the counter says the player rated.
        if (balance != kStartBalance && balance != kStartBalance + 3)
            return t.fail(where + "balance " + std::to_string(balance));
        const bool credited = balance == kStartBalance + 3;
        if (ledger.size() != (credited ? 1u : 0u) || (credited && ledger[0].value("transaction", "") != "reward:rate"))
            return t.fail(where + "ledger " + ledger.dump());
        if (rated > 0 && !credited) return t.fail(where + "rated but not paid");
        if (!(*d)["coins"]["pendingRewards"].empty()) return t.fail(where + "a reward still pending after the start");
        ++t.trials;
    }
    fs::remove_all(root);
}

}  // namespace

TEST(KillTest, APromisedRewardIsPaidExactlyOnceWhereverTheGameDies) {
    const int trials = envInt("NASMA_KILL_REWARD_TRIALS", 8), workers = std::min(trials, 4);
    ::signal(SIGPIPE, SIG_IGN);
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    ASSERT_TRUE(build_settings::load(eng::dirs().res + "/settings.json"));
    Totals t;
    RewardTotals r;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(rewardWorker, w, trials / workers + (w < trials % workers), 20250306u + unsigned(w),
                             std::ref(t), std::ref(r));
    for (auto& th : threads) th.join();
    std::cout << "reward kill test: " << t.trials << " trials: killed before the promise " << r.beforePromise
              << ", while it was pending " << r.pendingAtKill << ", after it was paid " << r.paidBeforeKill << "; "
              << t.losses << " losses\n";
    for (auto& f : t.failures) ADD_FAILURE() << f;
    EXPECT_EQ(t.trials.load(), trials);
    EXPECT_EQ(t.losses.load(), 0);
}

TEST(KillTest, KilledGameKeepsEveryStoreWholeAndTheCoinsMatchTheBoard) {
    const int trials = envInt("NASMA_KILL_TRIALS", 240), workers = std::max(1, envInt("NASMA_KILL_WORKERS", 8));
    const unsigned seed = unsigned(envInt("NASMA_KILL_SEED", 20250305));
    ::signal(SIGPIPE, SIG_IGN);  // a game that died already is a failed trial, not the end of the test
    // The scrambling positions are the build's, as the game has them.
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    ASSERT_TRUE(build_settings::load(eng::dirs().res + "/settings.json"));
    Board board = firstBoard();
    ASSERT_FALSE(board.clues.empty());
    Totals t;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(worker, w, trials / workers + (w < trials % workers), seed + unsigned(w), std::cref(board),
                             std::ref(t));
    for (auto& th : threads) th.join();
    std::cout << "kill test: " << t.trials << " trials, " << t.killed << " killed, " << t.midWrite
              << " killed in mid-write, " << t.reveals << " reveals asked, " << t.freeLetters
              << " letters left unpaid by a kill, " << t.losses << " losses\n";
    for (auto& f : t.failures) ADD_FAILURE() << f;
    EXPECT_EQ(t.trials.load(), trials);
    EXPECT_EQ(t.losses.load(), 0);
}
