#include "scenes/puzzle/ExtraInfo.h"
#include <cctype>
#include <filesystem>
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "seasons/seasonId.h"
#include "seasons/seasonManifest.h"
#include "settings/app_settings.h"
#include "storage/base64.h"

namespace ExtraInfo {
namespace {

namespace cfg = app_configuration;
constexpr const char* kTag = "ExtraInfo";

struct Held {
    double version = 0;
    nlohmann::json info;  // answer -> note, as read
};

std::optional<Held> held;
// A downloaded season's notes, read once from its folder: `seasonFolder` is the folder they were
// read from, so a change of the active season reads again.
std::optional<Held> seasonHeld;
std::string seasonFolder;
eng::net::RequestId inFlight = 0;
// Offline, every solved word looks the notes up and fails again: said once a run, then traced.
bool saidOutdated = false, saidDownloadFailed = false;

void sayOnce(bool& said, eng::LogLevel first, const std::string& text) {
    eng::logAt(said ? eng::LogLevel::Debug : first, kTag, text);
    said = true;
}

std::string filePath() { return eng::joinPath(app_context::docsDir(), kFileName); }

// The file's keys have no white space, so "New York" must be looked up as "NewYork".
std::string noSpaces(const std::string& s) {
    std::string out;
    // The cast matters: std::isspace is undefined for negative values, which UTF-8 bytes become
    // where char is signed.
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

bool current(const Held& h) { return h.version >= cfg::getNumber(cfg::extraInfoVer); }

// The file's notes, or nothing (logged) when it is missing, too large, damaged or of the wrong shape.
std::optional<Held> readFileNotes(const std::string& path) {
    if (!eng::fileExists(path)) {
        eng::logDebug("", "File does not exist: " + path);
        return std::nullopt;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > uint64_t(kMaxFileBytes)) {
        eng::logWarning(kTag, "notes file too large or unreadable: " + path);
        return std::nullopt;
    }
    auto text = eng::readFile(path);
    auto plain = text ? base64::decodeEncrypt(*text) : std::nullopt;
    if (!plain) {
        eng::logWarning(kTag, "notes file cannot be unscrambled");
        return std::nullopt;
    }
    nlohmann::json j = eng::parseOutsideJson(*plain);
    if (!j.is_object() || !j.contains("version") || !j["version"].is_number() || !j.contains("info") ||
        !j["info"].is_object()) {
        eng::logWarning(kTag, "notes file is not a notes object");
        return std::nullopt;
    }
    return Held{j["version"].get<double>(), std::move(j["info"])};
}

// A downloaded season's notes belong to its signed folder: never downloaded, and no version asked
// of them, since the folder's manifest already names the file. Missing or damaged, the season has
// no notes; the shipped ones are another season's answers.
const Held* seasonNotes(const std::string& folder) {
    if (folder != seasonFolder) {
        seasonFolder = folder;
        seasonHeld = readFileNotes(eng::joinPath(folder, seasons::kNotesFile));
    }
    return seasonHeld ? &*seasonHeld : nullptr;
}

// The notes held, read from the file when none are; nothing when neither gives current notes.
const Held* currentNotes() {
    if (std::string folder = seasons::activeSeasonFolder(); !folder.empty()) return seasonNotes(folder);
    if (!held) held = readFileNotes(filePath());
    if (held && current(*held)) return &*held;
    if (held)
        sayOnce(saidOutdated, eng::LogLevel::Info, "notes version " + std::to_string(held->version) + " is outdated");
    return nullptr;
}

void download() {
    if (inFlight || !eng::hasEngine()) return;
    const std::string url = cfg::getString(cfg::extraInfoLink);
    comm_analytics::report("Extra", "Download", std::string("start"));
    eng::net::Request req;
    req.url = url;
    req.downloadPath = filePath();
    req.maxBytes = kMaxFileBytes;
    inFlight = eng::engine().http().send(req, [](const eng::net::Response& r) {
        inFlight = 0;
        if (!r.saved) {
            sayOnce(saidDownloadFailed, eng::LogLevel::Warning,
                    "download failed: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
            comm_analytics::report("Extra", "Download", std::string("erorr"));
            return;
        }
        auto fresh = readFileNotes(filePath());
        if (!fresh) {
            comm_analytics::report("Extra", "Download", std::string("erorr-readFile"));
            return;
        }
        held = std::move(fresh);
        comm_analytics::report("Extra", "Download", std::string("success"));
    });
}

std::string text(const nlohmann::json& note, const char* key) {
    auto it = note.find(key);
    return it != note.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool enabled() {
    return cfg::getString(cfg::extraInfoLink) != "xxx" && app_settings::getBool(app_settings::extraInfoOn);
}

std::optional<Note> getAnswerExtraInfo(const std::string& answer) {
    if (!enabled()) return std::nullopt;
    const Held* h = currentNotes();
    if (!h) {
        if (seasons::activeSeasonFolder().empty()) download();
        return std::nullopt;
    }
    auto it = h->info.find(noSpaces(answer));
    if (it == h->info.end()) return std::nullopt;
    Note n;
    if (it->is_object()) n = Note{text(*it, "title"), text(*it, "desc"), text(*it, "link")};
    // Only a web address may open the web view.
    if (n.link.rfind("https://", 0) != 0 && n.link.rfind("http://", 0) != 0) n.link.clear();
    if (n.desc.empty()) {
        eng::logWarning(kTag, "the note of " + answer + " has no paragraph");
        return std::nullopt;
    }
    return n;
}

bool isDownloaded() { return currentNotes() != nullptr; }

std::optional<double> heldVersion() {
    const Held* h = held ? &*held : nullptr;
    if (std::string folder = seasons::activeSeasonFolder(); !folder.empty()) h = seasonNotes(folder);
    return h ? std::optional<double>(h->version) : std::nullopt;
}

bool downloading() { return inFlight != 0; }

void reset() {
    if (inFlight && eng::hasEngine()) eng::engine().http().cancel(inFlight);
    inFlight = 0;
    held.reset();
    seasonHeld.reset();
    seasonFolder.clear();
    saidOutdated = saidDownloadFailed = false;
}

}  // namespace ExtraInfo
