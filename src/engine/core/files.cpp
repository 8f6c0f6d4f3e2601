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

namespace fs = std::filesystem;

namespace eng {

Dirs& dirs() {
    static Dirs d;
    return d;
}

std::string defaultDocsDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME")) base = std::string(home) + "/.local/share";
    else base = "/tmp";
    return base + "/nasma";
}

std::string findResDir(const std::string& argv0) {
    if (const char* env = std::getenv("NASMA_RES"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "res" / "fonts", ec)) return (p / "res").string();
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

bool makeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFileAtomic(const std::string& path, const std::string& data) {
    fs::path target(path);
    std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::string buf = tmpl;
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        logError("files", "cannot create a temporary file for " + path + ": " + std::strerror(errno));
        return false;
    }
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(buf.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logError("files", "cannot write " + path + ": " + std::strerror(errno));
        ::unlink(buf.c_str());
    }
    return ok;
}

int sweepTemporaryFiles(const std::string& dir) {
    // Our temporary names: "." + the file's name + "." + six characters from mkstemp.
    int n = 0;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() < 9 || name[0] != '.' || !entry.is_regular_file(ec)) continue;
        size_t dot = name.rfind('.');
        if (dot == 0 || name.size() - dot != 7) continue;
        bool rnd = true;
        for (size_t i = dot + 1; i < name.size(); ++i)
            rnd = rnd && std::isalnum(static_cast<unsigned char>(name[i]));
        if (rnd && fs::remove(entry.path(), ec)) ++n;
    }
    return n;
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

}  // namespace eng
