/*
 * Finds the program's folders and reads, replaces, removes and appends to files, reporting
 * failures through return values instead of exceptions. Both ways of replacing a file take the
 * same path: a temporary file beside the target, a flush, then a rename over it, so the target
 * holds either the old content or the new. Temporaries left by a killed run are recognised by
 * their name alone and swept. The folders in `dirs()` are shared by the whole process and hold
 * nothing useful until the engine's constructor fills them.
 */
#include "engine/core/source_dir.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/web_platform.h"
#endif

namespace fs = std::filesystem;

namespace eng {

Dirs& dirs() {
    static Dirs d;
    return d;
}

// An empty XDG_DATA_HOME counts as unset. With only HOME=/home/u the result is
// /home/u/.local/share/nasma. The folder is not created here.
std::string defaultDocsDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME")) base = std::string(home) + "/.local/share";
    else base = "/tmp";
    return base + "/nasma";
}

std::string findResDir(const std::string& argv0) {
    // The environment's folder wins without a check that it exists; the search further down
    // accepts a folder only if it holds `fonts`.
    if (const char* env = std::getenv("NASMA_RES"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    // The program's own place: /proc knows it however the program was started (from PATH too).
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) exe = self;
    // A build beside its res/, or an installed <prefix>/bin/nasma with <prefix>/share/nasma.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        for (fs::path res : {p / "res", p / "share" / "nasma"})
            if (fs::exists(res / "fonts", ec)) return res.string();
#ifdef NASMA_SOURCE_DIR
    return std::string(NASMA_SOURCE_DIR) + "/res";
#else
    return "res";
#endif
}

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
    std::error_code ec;
    // The result is ignored because it is false for a folder that already exists; the check after
    // it gives the answer.
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

// Missing, unreadable and too large all become nullopt; a caller that must tell them apart needs
// `readFileChecked`.
std::optional<std::string> readFile(const std::string& path) {
    FileRead r = readFileChecked(path);
    if (r.status != FileRead::Status::Ok) return std::nullopt;
    return std::move(r.data);
}

FileRead readFileChecked(const std::string& path, size_t maxBytes) {
    FileRead r;
    // Non-blocking so that a pipe in the file's place cannot hang the read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.status = FileRead::Status::Failed;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.status = FileRead::Status::Failed;
        r.error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
        ::close(fd);
        return r;
    }
    // A file of exactly `maxBytes` still passes. The size is checked before reserving, so a huge
    // file costs no memory.
    if (uint64_t(st.st_size) > maxBytes) {
        r.status = FileRead::Status::TooLarge;
        ::close(fd);
        return r;
    }
    r.status = FileRead::Status::Ok;
    r.data.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.status = FileRead::Status::Failed;
            r.error = std::strerror(errno);
            r.data.clear();
            break;
        }
        if (n == 0) break;
        // With a limit of 100, a file of 90 bytes at `fstat` that has grown to 120 is refused
        // here, and no partial data is handed back.
        if (r.data.size() + size_t(n) > maxBytes) {  // grew while we read
            r.status = FileRead::Status::TooLarge;
            r.data.clear();
            break;
        }
        r.data.append(buf, size_t(n));
    }
    ::close(fd);
    return r;
}

// Returns an empty string when the folder can be used, otherwise the reason, worded to follow the
// folder's name.
std::string prepareDocsDir(const std::string& dir) {
    std::error_code ec;
    auto st = fs::status(dir, ec);
    // Tested before `ec`, since a missing folder may set the error as well and would then be
    // reported instead of created.
    if (st.type() == fs::file_type::not_found) {
        fs::create_directories(dir, ec);
        if (ec) return "cannot be created: " + ec.message();
        st = fs::status(dir, ec);
    }
    if (ec) return ec.message();
    if (st.type() != fs::file_type::directory) return "is not a directory";
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return std::string("cannot be used: ") + std::strerror(errno);
    fs::directory_iterator it(dir, ec);
    if (ec) return "cannot be listed: " + ec.message();
    return "";
}

// Parts are compared whole: "a..b" passes, while "a/../b" is refused although it would end up
// inside. A NUL is refused because C calls would stop reading the path there.
std::optional<std::string> pathInside(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return std::nullopt;
    for (const auto& part : fs::path(name))
        if (part == "..") return std::nullopt;
    return joinPath(folder, name);
}

namespace {
// Our temporary names: "." + the file's name + "." + six characters from mkstemp.
int makeTemporary(const std::string& path, std::string& tmp) {
    fs::path target(path);
    // The temporary sits in the target's own folder because a rename cannot cross file systems.
    // `mkstemp` fills in the X's in place, so `tmp` ends up with the real name: docs/save.json may
    // give docs/.save.json.aB3dE9.
    tmp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        int err = errno;
        logError("files", "cannot create a temporary file for " + path + ": " + std::strerror(err));
        errno = err;
    }
    return fd;
}

// Renames the finished temporary file over PATH and makes the rename last.
bool commitTemporary(const std::string& tmp, const std::string& path) {
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        logError("files", "cannot write " + path + ": " + std::strerror(err));
        ::unlink(tmp.c_str());
        errno = err;  // the caller may tell a full disk from other failures
        return false;
    }
    // The rename lives in the folder: without this a power loss may bring the old file back.
    fs::path target(path);
    std::string parent = target.parent_path().empty() ? "." : target.parent_path().string();
    int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed flush is only logged: the new content is already in place under its name, so the
    // call still succeeds.
    if (dfd < 0 || ::fsync(dfd) != 0)
        logLine("files: cannot flush the folder of " + path + ": " + std::strerror(errno));
    if (dfd >= 0) ::close(dfd);
#ifdef __EMSCRIPTEN__
    // In the browser the folder lives in memory until it is written back to IndexedDB.
    web::syncDocs();
#endif
    return true;
}
}  // namespace

// Returns true once the new content has its final name. On failure the target keeps its old
// content, the temporary is removed and `errno` holds the cause.
bool writeFileAtomic(const std::string& path, const std::string& data, unsigned mode) {
    std::string buf;
    int fd = makeTemporary(path, buf);
    if (fd < 0) return false;
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    int err = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            err = errno;
            break;
        }
        // A write may take only part of the data; the rest goes in the next pass.
        p += n;
        left -= size_t(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // an empty or partial file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    ::fchmod(fd, mode_t(mode));
    // Closing can report a late write error too; `ok` keeps an earlier error from being
    // overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        logError("files", "cannot write " + path + ": " + std::strerror(err));
        ::unlink(buf.c_str());
        errno = err;
        return false;
    }
    return commitTemporary(buf, path);
}

// For writers that need a file name instead of a buffer. `write` gets the name of an empty, closed
// temporary and must have finished with it when it returns; returning false drops it and leaves
// the target alone.
bool replaceFile(const std::string& path, const std::function<bool(const std::string& tmp)>& write) {
    std::string tmp;
    int fd = makeTemporary(path, tmp);
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    ::close(fd);
    bool ok = write(tmp);
    if (ok) {
        // Opened again by name because `write` used its own handle; `fsync` flushes the file's
        // data whichever descriptor wrote it.
        int wfd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = wfd >= 0 && ::fsync(wfd) == 0;
        if (wfd >= 0) ::close(wfd);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return commitTemporary(tmp, path);
}

// Run this before anything starts writing in the folder: it would also take the temporary of a
// write in progress, whose rename would then fail. Subfolders are not searched.
int sweepTemporaryFiles(const std::string& dir) {
    // Our temporary names: "." + the file's name + "." + six characters from mkstemp.
    int n = 0;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Nine is the shortest possible name: two dots, one character of the file's name and six
        // random ones.
        if (name.size() < 9 || name[0] != '.' || !entry.is_regular_file(ec)) continue;
        size_t dot = name.rfind('.');
        // In ".save.json.aB3dE9" the last dot is at 10 of 17 characters, which leaves the 7
        // wanted. A name like ".notes.backup" fits as well and is deleted, so nothing lasting may
        // be named that way here.
        if (dot == 0 || name.size() - dot != 7) continue;
        bool rnd = true;
        for (size_t i = dot + 1; i < name.size(); ++i) rnd = rnd && std::isalnum(static_cast<unsigned char>(name[i]));
        if (rnd && fs::remove(entry.path(), ec)) ++n;
    }
    return n;
}

// False means that nothing was removed, whether the file was missing or could not be deleted.
bool removeFile(const std::string& path) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
#ifdef __EMSCRIPTEN__
    if (removed) web::syncDocs();
#endif
    return removed;
}

bool appendToLogFile(const std::string& path, std::string_view data, size_t rotateAt) {
    // A symbolic link in the log's place makes the open fail, and a pipe without a reader fails at
    // once instead of hanging.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    // With `rotateAt` 1000, a log of 950 bytes and 60 more make 1010, so the log moves to ".1",
    // replacing the one before. An empty log is never rotated, so data larger than the limit still
    // gets written.
    if (st.st_size > 0 && uint64_t(st.st_size) + data.size() > rotateAt) {
        ::close(fd);
        if (::rename(path.c_str(), (path + ".1").c_str()) != 0) return false;
        // O_EXCL insists on a fresh file: if something took the name since the rename, the append
        // fails.
        fd = ::open(path.c_str(), flags | O_EXCL, 0644);
        if (fd < 0) return false;
    }
    bool ok = true;
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data.remove_prefix(size_t(n));
    }
    // Closing may change `errno`, and the caller should see the write's error.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Tries save.json.unreadable, then save.json.unreadable.2 up to .5, and returns an empty string
// when none is free.
std::string freeAsideName(const std::string& path) {
    constexpr int kCopies = 5;
    for (int i = 1; i <= kCopies; ++i) {
        std::string name = path + ".unreadable" + (i == 1 ? "" : "." + std::to_string(i));
        struct stat st {};
        // `lstat` does not follow links, so a dangling link counts as taken; so does a name that
        // cannot be examined.
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return "";
}

// Returns the copy's name, or an empty string if no name was free or the write failed. The file at
// `path` is not touched.
std::string keepAsideCopy(const std::string& path, std::string_view data) {
    std::string name = freeAsideName(path);
    if (name.empty()) return "";
    return writeFileAtomic(name, std::string(data)) ? name : "";
}

}  // namespace eng
