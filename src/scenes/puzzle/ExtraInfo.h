#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// The answers' notes: a title, a paragraph and maybe a link for some answers, from a file the
// game downloads from a configurable address and keeps scrambled in the documents directory.
//
// The file "extraInfo" holds the scrambled form of {"version": n, "info": {answer: {"title",
// "desc", "link"}}}, answers written without white space. It counts only while its version is
// at least the configuration's `extraInfoVer`; a lookup that finds no current notes downloads
// the file again.
//
// While a downloaded season plays, its notes are the file of the same name in its verified
// folder instead, as it came: not downloaded, not version-checked, none when it is missing or
// damaged.
namespace ExtraInfo {

inline constexpr const char* kFileName = "extraInfo";
// Larger files are refused, on download and on reading.
inline constexpr int64_t kMaxFileBytes = 4 * 1024 * 1024;

struct Note {
    std::string title;  // empty: the dialog shows the answer
    std::string desc;
    std::string link;  // empty: no "المزيد"
};

// Whether notes are looked up at all: the address is not "xxx" and the player has them on.
bool enabled();
// The note of the answer (any white space is dropped) when current notes are held or readable;
// otherwise a download starts and nothing is given. Nothing either while switched off.
std::optional<Note> getAnswerExtraInfo(const std::string& answer);
// Current notes are held or readable.
bool isDownloaded();

// The version of the notes held, when there are any.
std::optional<double> heldVersion();
bool downloading();
// Forgets the notes held and any download in flight (a new run, tests).
void reset();

}  // namespace ExtraInfo
