#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The three directories the game reads and writes: documents (persisted stores, shares),
// temporary (downloads in progress) and resources (read-only, shipped with the app).
struct Dirs {
    std::string docs;
    std::string temp;
    std::string res;
};

Dirs& dirs();
// The XDG data directory of the user for the game, used when no --docs is given.
std::string defaultDocsDir();
// The shipped res/ folder: NASMA_RES if set, else beside the executable, else the source tree.
std::string findResDir(const std::string& argv0);

std::string joinPath(const std::string& a, const std::string& b);
bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
bool makeDirs(const std::string& path);
std::optional<std::string> readFile(const std::string& path);

// A read that tells "no such file" apart from a file that is there but cannot be read: only the
// first may be taken as empty, the second must be left alone.
struct FileRead {
    enum class Status { Ok, Missing, Failed, TooLarge };
    Status status = Status::Missing;
    std::string data;   // the whole file when Ok
    std::string error;  // why, when Failed
};
// Reads the whole file unless it is larger than maxBytes (TooLarge, nothing read).
FileRead readFileChecked(const std::string& path, size_t maxBytes = SIZE_MAX);

// Creates the documents directory when missing; empty when it is a directory we can list and
// write, else what is wrong with it.
std::string prepareDocsDir(const std::string& dir);

// NAME inside FOLDER when NAME is a relative path that stays there (no "..", not absolute,
// no empty or NUL character); nothing otherwise. For names that come from data.
std::optional<std::string> pathInside(const std::string& folder, const std::string& name);
// Writes the whole file through a temporary file in the same folder and a rename, so a crash
// in mid-write leaves either the old or the new content, never a broken file.
// The file gets `mode` (0600 for a file only its owner may read).
bool writeFileAtomic(const std::string& path, const std::string& data, unsigned mode = 0644);
// The same for a writer that takes a file name (a library's "save to file"): WRITE gets the
// temporary file's name; PATH is replaced only when it returns true.
bool replaceFile(const std::string& path, const std::function<bool(const std::string& tmp)>& write);
bool removeFile(const std::string& path);
// Appends to a log file that must be a regular file of its own: a link or a pipe in its place is
// refused (never followed, never waited on). Past rotateAt bytes the file becomes PATH.1 (the
// one before is dropped) and a fresh file starts: two files at most.
bool appendToLogFile(const std::string& path, std::string_view data, size_t rotateAt);
// Keeps DATA beside PATH for support as PATH.unreadable, or the first free of
// PATH.unreadable.2 to .5: a copy kept is never replaced. The name written, or empty when every
// name is taken or the write failed.
std::string keepAsideCopy(const std::string& path, std::string_view data);
// The name keepAsideCopy would write next; empty when every name is taken.
std::string freeAsideName(const std::string& path);
// Removes what writeFileAtomic left behind when the process died in mid-write. Returns the count.
int sweepTemporaryFiles(const std::string& dir);

}  // namespace eng
