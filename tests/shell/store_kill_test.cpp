#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include "shell_fixture.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

using nlohmann::json;

namespace {

// The table of version k: big enough that a write takes a while, different in every version.
json tableOf(long long k) {
    json t = {{"version", k}};
    for (int i = 0; i < 300; ++i) t["key" + std::to_string(i)] = std::string(200, char('a' + (k + i) % 26));
    return t;
}

// Temporary files a killed writer left beside the store.
int removeLeftovers(const std::string& dir, const std::string& name) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string f = e.path().filename().string();
        if (f != name && f.find(name) != std::string::npos) {
            std::filesystem::remove(e.path());
            ++n;
        }
    }
    return n;
}

class StoreKillTest : public ShellTest, public ::testing::WithParamInterface<bool> {};

// A child rewrites the store in a loop and is killed at a random moment, over and over; every
// time the file must hold one whole version, the last one or a later one, never a broken file.
TEST_P(StoreKillTest, KilledWriterLeavesOldOrNewContent) {
    const bool encrypted = GetParam();
    const std::string name = "coins";
    {
        comm_datasaver::Store s(name, encrypted);
        json first = tableOf(0);
        for (auto& [k, v] : first.items()) s.set(k, v, true);
        s.save();
    }
    std::mt19937 rng(12345);
    // A slow build (sanitizers, a loaded machine) writes a version in more than 4 ms: wait longer
    // while no kill has yet come after a whole write.
    int maxDelayUs = 4000;
    long long lastVersion = 0;
    int trials = 0, midWrite = 0, advanced = 0;
    auto start = std::chrono::steady_clock::now();
    // Seven seconds, or longer on a slow build until a hundred trials are in.
    while (trials < 400 && (trials < 100 || std::chrono::steady_clock::now() - start < std::chrono::seconds(7))) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            comm_datasaver::Store s(name, encrypted);
            long long k = s.getAs<long long>("version", -1);
            if (::write(ready[1], "r", 1) != 1) ::_exit(3);
            for (;;) {
                ++k;
                json next = tableOf(k);
                for (auto& [key, v] : next.items()) s.set(key, v, true);
                s.save();
            }
        }
        ::close(ready[1]);
        char c;
        bool started = ::read(ready[0], &c, 1) == 1;  // the child has read the store
        ::close(ready[0]);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, maxDelayUs)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++trials;

        auto text = eng::readFile(docPath(name));
        ASSERT_TRUE(text.has_value()) << "the store file is missing after trial " << trials;
        auto table = ioUtils::decodeObj(*text, encrypted);
        ASSERT_TRUE(table.has_value()) << "a broken store file after trial " << trials;
        long long v = table->value("version", -1LL);
        ASSERT_GE(v, lastVersion) << "an older version came back";
        ASSERT_EQ(*table, tableOf(v)) << "version " << v << " is not whole";
        if (!encrypted) {
            ASSERT_EQ(*text, ioUtils::encodeObj(tableOf(v), false));
        }
        if (v > lastVersion) ++advanced;
        if (advanced == 0 && trials % 10 == 0) maxDelayUs = std::min(maxDelayUs * 2, 64000);
        lastVersion = v;
        midWrite += removeLeftovers(docs, name) > 0;
    }
    std::printf("[ kill test ] %s: %d trials, %d killed in mid-write, %d advanced the version\n",
                encrypted ? "scrambled" : "plain", trials, midWrite, advanced);
    EXPECT_GE(trials, 100);
    EXPECT_GT(midWrite, 0) << "no kill landed in a write: the test did not test anything";
    EXPECT_GT(advanced, 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, StoreKillTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "scrambled" : "plain"; });

}  // namespace
