// Store files that are there but cannot be read, and files too large to be a player's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include "platform/comm_crash_report.h"
#include "shell_fixture.h"
#include "storage/comm_datasaver.h"

using comm_datasaver::Store;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct CrashLines {
    std::vector<std::string> lines;
    CrashLines() {
        comm_crash_report::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~CrashLines() { comm_crash_report::setSink(nullptr); }
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// Only "no such file" reads as empty. Anything else in the file's place may hide the player's data
// (root reads a mode 000 file, so these stand in for it): the store starts empty, never writes,
// and says so on the crash log.
TEST_F(ShellTest, AStoreFileThatCannotBeReadIsLeftAloneForTheRun) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
        {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, fs::file_type::symlink},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path p = docPath("coins");
        fs::remove_all(p);
        c.make(p);
        CrashLines crash;
        {
            Store s("coins", false);
            EXPECT_TRUE(s.data().empty());
            EXPECT_TRUE(s.locked());
            s.set("D2Ol1", 123);
            EXPECT_FALSE(s.save());
            EXPECT_EQ(s.get("D2Ol1"), 123);  // the run goes on with the value in memory
        }
        EXPECT_EQ(fs::symlink_status(p).type(), c.type);
        EXPECT_TRUE(crash.has("store coins: cannot read the file")) << (crash.lines.empty() ? "" : crash.lines[0]);
        EXPECT_FALSE(fs::exists(docPath("coins.unreadable")));
    }
    fs::remove_all(docPath("coins"));
}

// Far beyond any real player: refused as undecodable without being read, moved aside whole.
TEST_F(ShellTest, AStoreFileAboveTheLimitIsKeptAsideUnread) {
    const size_t limit = comm_datasaver::kMaxStoreBytes;
    std::string fits = json({{"k", std::string(limit - 8, 'x')}}).dump();  // exactly the limit
    ASSERT_EQ(fits.size(), limit);
    writeDoc("settings", fits);
    EXPECT_EQ(Store("settings", false).get("k").get<std::string>().size(), limit - 8);

    std::string big = json({{"k", std::string(limit - 7, 'x')}}).dump();  // one byte over
    writeDoc("settings", big);
    struct stat before {};
    ASSERT_EQ(::stat(docPath("settings").c_str(), &before), 0);
    Store s("settings", false);
    EXPECT_TRUE(s.data().empty());
    EXPECT_FALSE(s.locked());
    struct stat aside {};
    ASSERT_EQ(::stat(docPath("settings.unreadable").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino);  // moved, not copied through memory
    EXPECT_EQ(size_t(aside.st_size), big.size());
    s.set("a", 1);
    EXPECT_EQ(docJson("settings"), json({{"a", 1}}));
}
