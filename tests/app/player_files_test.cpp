// The game binary and the tool against documents the player cannot lose: unusable documents
// directories stop the start, unreadable stores are never written over, writes reach the disk.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include "../support/ordinary_user.h"

namespace fs = std::filesystem;

namespace {

// Starts the built game and tool through a shell and judges them by exit status, by the text on
// standard error and by the bytes left in the documents folder. Each test makes a TempDir, builds
// a command with game() or tool() and hands it to run(), which catches the error text in that same
// folder. Tests that need an ordinary user or strace skip themselves where there is none.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "nasma-files-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given, hence the writable string; path
        // is set once the folder exists.
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        // An entry is visited before the walk descends into it, so a docs folder left at mode 000
        // is open again by the time its contents are listed.
        for (auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as an empty string, so a test that compares contents must
// first know they were not empty.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Ran {
    int status = -1;
    std::string err;
};

// Runs a command line with standard error caught; PREFIX goes before it (another user, strace).
Ran run(const TempDir& t, const std::string& cmd, const std::string& prefix = "") {
    fs::path err = t.path / "stderr.txt";
    // The prefix stands between the SDL variables and the command, so it may open with an
    // assignment of its own, as the strace one does. The shell opens the error file itself, before
    // the prefix changes the user.
    std::string line = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + prefix + " " + cmd +
                       " </dev/null >/dev/null 2>" + err.string();
    int rc = std::system(line.c_str());
    Ran r;
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // An end other than an exit gives -1, which no test expects.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = slurp(err);
    return r;
}

std::string game(const fs::path& docs) {
    return std::string(NASMA_BIN_DIR) + "/nasma --headless --virtual-time --time-url device --docs " + docs.string() +
           " --script - ";
}

std::string tool(const fs::path& docs, const std::string& args) {
    return std::string(NASMA_BIN_DIR) + "/nasma-tool --docs " + docs.string() + " " + args;
}

}  // namespace

// A plain file stands where a folder is needed, once as the documents path itself and once as its
// parent, so the start fails in two different places. The file's one byte must survive both.
TEST(PlayerFiles, AnUnusableDocumentsDirectoryStopsTheStartWithStatusOne) {
    TempDir t;
    std::ofstream(t.path / "plain") << "x";
    struct Case {
        fs::path docs;
        const char* says;
    } cases[] = {
        {t.path / "plain", "is not a directory"},
        {t.path / "plain" / "docs", "cannot be created"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.docs.string());
        Ran r = run(t, game(c.docs));
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("nasma: the documents directory " + c.docs.string() + " " + c.says), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(slurp(t.path / "plain"), "x");
}

TEST(PlayerFiles, ADocumentsDirectoryTheUserCannotReadStopsTheStart) {
    // Mode bits do not stop root, so the game has to run as somebody they do stop; *as is the
    // command prefix for that.
    auto as = asOrdinaryUser();
    if (!as) GTEST_SKIP() << "no ordinary user to run as";
    TempDir t;
    fs::permissions(t.path, fs::perms::all);  // the ordinary user may enter the test's folder
    fs::path docs = t.path / "docs";
    fs::create_directory(docs);
    fs::permissions(docs, fs::perms::none);
    Ran r = run(t, game(docs), *as);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nasma: the documents directory " + docs.string() + " cannot be"), std::string::npos) << r.err;
}

// The player's 500 coins in files the game may not read (mode 000, as an ordinary user): the
// game must neither grant a fresh install's coins over them nor rewrite them, and says why.
TEST(PlayerFiles, StoresTheUserCannotReadAreNeverWrittenOver) {
    auto as = asOrdinaryUser();
    if (!as) GTEST_SKIP() << "no ordinary user to run as";
    TempDir t;
    fs::permissions(t.path, fs::perms::all);
    fs::path docs = t.path / "docs";
    fs::create_directory(docs);
    std::ofstream(docs / "settings") << R"({"firstOpen":false,"soundKey":true})";
    ASSERT_EQ(run(t, tool(docs, "coins set 500")).status, 0);
    // Kept to compare with after the game's run; the check on coins rules out a match between two
    // empty strings.
    std::string coins = slurp(docs / "coins"), settings = slurp(docs / "settings");
    ASSERT_FALSE(coins.empty());
    // Root's files are handed over by id, so that the folder and the stores in it belong to one
    // ordinary owner. Without root the test's user owns them already.
    if (::geteuid() == 0) {
        std::string own = "chown -R 65534:65534 " + docs.string();
        ASSERT_EQ(std::system(own.c_str()), 0);
    }
    // Mode 000 keeps even the owner from reading, yet replacing a file by rename needs no more
    // than a writable folder. That is why the contents are compared below and the messages alone
    // do not suffice.
    fs::permissions(docs / "coins", fs::perms::none);
    fs::permissions(docs / "settings", fs::perms::none);
    std::ofstream(t.path / "script") << "wait 3000\nquit\n";
    Ran r = run(t, game(docs) + "--device android < " + (t.path / "script").string(), *as);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("store coins: cannot read the file (Permission denied)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("store settings: cannot read the file"), std::string::npos) << r.err;
    fs::permissions(docs / "coins", fs::perms::owner_read);
    fs::permissions(docs / "settings", fs::perms::owner_read);
    EXPECT_EQ(slurp(docs / "coins"), coins);
    EXPECT_EQ(slurp(docs / "settings"), settings);
    // Readable again, the balance is the player's, not a welcome grant.
    fs::permissions(docs / "coins", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(docs / "settings", fs::perms::owner_read | fs::perms::owner_write);
    fs::path out = t.path / "shown";
    // Called directly, since run() throws standard output away and here the printed balance is
    // what counts.
    std::system((tool(docs, "coins show") + " >" + out.string()).c_str());
    EXPECT_EQ(slurp(out), "500\n");
}

// After the rename of an atomic write the folder itself is flushed, or a power loss may bring
// the old file back.
TEST(PlayerFiles, AnAtomicWriteFlushesTheFolderAfterTheRename) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    TempDir t;
    fs::path docs = t.path / "docs";
    fs::create_directory(docs);
    // The first write makes coins exist, so the traced one replaces a file, which is the case at
    // stake.
    ASSERT_EQ(run(t, tool(docs, "coins set 5")).status, 0);
    fs::path trace = t.path / "trace";
    // The leak check of AddressSanitizer cannot work under ptrace and would fail the run, so it is
    // switched off. The trace goes to its own file, apart from the tool's error text.
    Ran r =
        run(t, tool(docs, "coins set 7"),
            "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,rename,renameat,renameat2,fsync,fdatasync -o " +
                trace.string());
    if (r.status != 0 && r.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "tracing not allowed";
    ASSERT_EQ(r.status, 0) << r.err;
    std::string calls = slurp(trace);
    // The last rename onto coins, then the folder opened and flushed.
    size_t ren = calls.rfind(std::string("\"") + (docs / "coins").string() + "\"");
    // The closing quote keeps a longer name that begins with coins from matching.
    ASSERT_NE(ren, std::string::npos) << calls;
    std::string after = calls.substr(ren);
    std::smatch m;
    // Captures the descriptor the folder was opened as: a line ending in "O_RDONLY|O_DIRECTORY) =
    // 5" gives 5, and then fsync(5) must follow the rename.
    std::regex openDir("openat\\(AT_FDCWD, \"" + docs.string() + "\", [^)]*O_DIRECTORY[^)]*\\) = ([0-9]+)");
    ASSERT_TRUE(std::regex_search(after, m, openDir)) << after;
    EXPECT_NE(after.find("fsync(" + m[1].str() + ")"), std::string::npos) << after;
}

// Status 2 marks a bad command line, apart from the 1 of an unusable folder. The seed 4294967296
// is 2 to the power 32, one more than 32 bits hold; 2x begins as a number but does not end as one.
TEST(PlayerFiles, NumbersOnTheCommandLineOutsideTheirRangeAreRefused) {
    TempDir t;
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--window-scale 1e30", "--window-scale takes a number from 0.05 to 8"},
        {"--window-scale nan", "--window-scale takes a number"},
        {"--window-scale -1", "--window-scale takes a number"},
        {"--window-scale 2x", "--window-scale takes a number"},
        {"--seed 4294967296", "--seed takes a whole number"},
        {"--seed -1", "--seed takes a whole number"},
    };
    for (auto& c : cases) {
        Ran r = run(t, game(t.path / "docs") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}
