#pragma once
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "calendar/date_time.h"

// Seasons over the air. The remote configuration names a season (`season`, its id) under a base
// address (`seasonsLink`); the game downloads its manifest, signature and files in the
// background into documents/seasons/<id>.part/, a piece at a time so that a cut download
// resumes, checks the signature against the build's key and every size and SHA-256, and only then
// keeps it as documents/seasons/<id>/. A verified season becomes the active one at a start of the
// game once its Ramadan has begun. Anything wrong keeps the shipped season, in the log and the
// dump's "season".
namespace seasonUpdater {

inline constexpr const char* kStoreFile = "seasonDownloads";
inline constexpr const char* kFolder = "seasons";
// Each request asks for at most this many bytes of a file.
inline constexpr int64_t kPieceBytes = 256 * 1024;

// At start-up: makes a verified season whose Ramadan has begun the active one, then check().
void startUp();
// Starts the download of the configured season unless it is the active or a verified one, one is
// running, or this run already failed at it.
void check();

// When a season's Ramadan begins: the remote ramadanStart when it falls within two weeks of the
// calendar's start of that year (a country's own sighting), else the calendar's.
std::optional<calendar::DateTime> ramadanStartOf(int hijriYear);
// The folder a season is kept in once verified.
std::string folderOf(const std::string& id);

nlohmann::json dump();
// Forgets this run's state (tests, a new run).
void resetRun();

}  // namespace seasonUpdater
