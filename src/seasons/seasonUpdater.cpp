/*
 * Fetches a configured season through chained HTTP callbacks and decides at start-up whether a
 * kept one plays. check() opens a run, fetchManifest() gets manifest and signature, gotManifest()
 * verifies them, nextPiece() is called again from its own answers until the files are whole, and
 * finish() checks and moves the folder. The steps share a single Run, whose state keeps check()
 * from starting a second download. The store entries and the partial files outlive the process,
 * and the files' sizes on disk tell the next run where to resume. startUp() reads the "verified"
 * entry that finish() left.
 */
#include "seasons/seasonUpdater.h"
#include <cmath>
#include <cstdio>
#include <filesystem>
#include "calendar/network_clock.h"
#include "calendar/ramadan.h"
#include "calendar/ramadan_table.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/crypto/signature.h"
#include "platform/app_context.h"
#include "remote/remote_http.h"
#include "seasons/seasonId.h"
#include "seasons/seasonManifest.h"
#include "storage/comm_datasaver.h"

namespace fs = std::filesystem;
namespace cfg = app_configuration;
using calendar::DateTime;
using nlohmann::json;

namespace seasonUpdater {

namespace {

// A remote start further than this from the calendar's is another year's, not a local sighting.
constexpr double kSightingDays = 15;

struct Run {
    std::string id;     // the season being fetched
    std::string state;  // "", "manifest", "files", "verifying", "done", "failed"
    std::string base;   // its address, ending in "/"
    seasons::Manifest manifest;
    size_t file = 0;
    // Progress over all the manifest's files, counting what an earlier run already left on disk.
    int64_t bytes = 0, total = 0;
    std::string error;
    // Captured by each request and compared when its answer arrives, to tell a dropped run's
    // answers from this one's.
    unsigned generation = 0;
};
Run& run() {
    static Run r;
    return r;
}

comm_datasaver::Store& kept() {
    static comm_datasaver::ModuleStore s(kStoreFile, false);
    return *s;
}

// A sibling of the final folder, so that finish() can put the whole season in place with one
// rename.
std::string staging(const std::string& id) { return folderOf(id) + ".part"; }

// Without a key no season is accepted: gotManifest(), finish() and startUp() each treat nullopt as
// a failure.
std::optional<std::string> publicKey() {
    return seasons::readKeyText(build_settings::text("/seasons/publicKey"), eng::crypto::kPublicKeyBytes);
}

// Ends the run but leaves the staged pieces for a later one to resume. The "failed" state stops
// check() from trying the same id again in this run, while the stored error can still be shown
// after a restart.
void fail(const std::string& why) {
    Run& r = run();
    r.state = "failed";
    r.error = why;
    eng::logLine("seasons: season " + r.id + " not taken: " + why + "; the season " + seasons::activeSeasonId() +
                 " plays on");
    kept().set("error", r.id + ": " + why);
}

// The answer's body when it is a whole 2xx answer; else nullopt with fail() said.
std::optional<std::string> bodyOf(const eng::net::Response& resp, const std::string& what) {
    if (!resp.ok) {
        fail(what + ": " + resp.error);
        return std::nullopt;
    }
    // 206 has to pass here as well as 200, since pieces are asked for by range; nextPiece() tells
    // the two apart.
    if (resp.status < 200 || resp.status >= 300) {
        fail(what + ": status " + std::to_string(resp.status));
        return std::nullopt;
    }
    return resp.body;
}

bool isCurrent(unsigned generation) { return generation == run().generation; }

// -1 stands for a missing or unreadable file, which keeps it distinct from an empty one.
int64_t sizeOf(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    return ec ? -1 : int64_t(n);
}

bool append(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up there; both
    // results count.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

void nextPiece();

// Runs once the files have their listed sizes; the contents are judged here, by checkFolder(),
// before anything leaves the staging folder.
void finish() {
    Run& r = run();
    r.state = "verifying";
    auto key = publicKey();
    std::string dir = staging(r.id);
    std::string problem = key ? seasons::checkFolder(dir, *key) : "the build has no season key";
    if (!problem.empty()) {
        // A file that is wrong as a whole is fetched again next time.
        fs::remove_all(dir);
        fail(problem);
        return;
    }
    std::error_code ec;
    // An older folder of the same id goes first, because a directory cannot be renamed onto one
    // that has files in it.
    fs::remove_all(folderOf(r.id), ec);
    fs::rename(dir, folderOf(r.id), ec);
    if (ec) {
        fail("cannot keep the season: " + ec.message());
        return;
    }
    r.state = "done";
    // Recorded after the rename has succeeded, so that startUp() does not find an id whose folder
    // was not yet in place.
    kept().set("verified", r.id);
    kept().set("error", nullptr);
    eng::logLine("seasons: season " + r.id + " downloaded and verified (" + std::to_string(r.total) +
                 " bytes); it plays from its Ramadan on");
}

// Sends at most one request and returns; the answer's callback appends the piece and calls this
// again. Where to go on is read from the file's size on disk, so a resumed download takes the same
// path as a fresh one.
void nextPiece() {
    Run& r = run();
    while (r.file < r.manifest.files.size()) {
        const auto& f = r.manifest.files[r.file];
        auto target = eng::pathInside(staging(r.id), f.path);
        if (!target) {
            fail("unsafe path \"" + f.path + "\"");
            return;
        }
        // An empty file needs no request, as a byte range cannot ask for nothing; it is made here
        // when missing (-1) or cut to nothing when it has content.
        if (f.size == 0 && sizeOf(*target) != 0 && !eng::writeFileAtomic(*target, "")) {
            fail(f.path + ": cannot write (disk full?)");
            return;
        }
        int64_t have = std::max<int64_t>(0, sizeOf(*target));
        // Longer than the manifest says means it cannot be a prefix of the right file, so it
        // starts over.
        if (have > f.size) {
            fs::remove(*target);
            have = 0;
        }
        if (have < f.size) {
            std::error_code ec;
            fs::create_directories(fs::path(*target).parent_path(), ec);
            // Range ends are inclusive, hence the -1. A file of 600000 bytes is asked for as
            // 0-262143, 262144-524287 and 524288-599999.
            int64_t last = std::min(f.size, have + kPieceBytes) - 1;
            eng::net::Request req;
            req.url = r.base + f.path;
            req.headers.add("Range", "bytes=" + std::to_string(have) + "-" + std::to_string(last));
            // The limit is the whole file, not the piece, because a server that ignores the range
            // answers with all of it.
            req.maxBytes = f.size;
            unsigned gen = r.generation;
            // Copies for the callback: f refers into the run's manifest, which may be replaced
            // before the answer comes.
            std::string path = *target, name = f.path;
            int64_t size = f.size;
            remote_http::send(std::move(req), [gen, path, name, have, last, size](const eng::net::Response& resp) {
                if (!isCurrent(gen)) return;
                auto body = bodyOf(resp, name);
                if (!body) return;
                std::string piece;
                // A partial answer must have exactly the length asked for; a shorter or longer one
                // would shift the bytes appended after it.
                if (resp.status == 206 && int64_t(body->size()) == last - have + 1) {
                    piece = std::move(*body);
                } else if (resp.status == 200 && int64_t(body->size()) == size) {
                    // A server without ranges sends the whole file: start it again.
                    fs::remove(path);
                    piece = std::move(*body);
                } else {
                    fail(name + ": an answer of " + std::to_string(body->size()) + " bytes for bytes " +
                         std::to_string(have) + "-" + std::to_string(last));
                    return;
                }
                if (!append(path, piece)) {
                    fail(name + ": cannot write (disk full?)");
                    return;
                }
                // A whole-file answer replaces the bytes already counted. With 262144 of 600000 on
                // disk it adds 337856, not 600000.
                run().bytes += int64_t(piece.size()) - (resp.status == 200 ? have : 0);
                kept().set("download", {{"id", run().id}, {"bytes", run().bytes}, {"total", run().total}});
                nextPiece();
            });
            return;
        }
        // Reached when the size on disk equals the listed one; the loop then looks at the next
        // file without waiting for a request.
        ++r.file;
    }
    finish();
}

void gotManifest(const std::string& text, const std::string& signature) {
    Run& r = run();
    auto key = publicKey();
    if (!key) {
        fail("the build has no season key");
        return;
    }
    // The signature is checked over the text as received, before any of it is parsed.
    if (!seasons::signatureHolds(text, signature, *key)) {
        fail("bad signature");
        return;
    }
    std::string why;
    auto m = seasons::parseManifest(text, why);
    if (!m) {
        fail(why);
        return;
    }
    // A correctly signed manifest of another season would pass the check above, so the id is
    // compared too.
    if (m->season != r.id) {
        fail("the manifest is season " + m->season + "'s");
        return;
    }
    std::string dir = staging(r.id);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A manifest other than the one a cut download began with starts it afresh.
    auto before = eng::readFile(eng::joinPath(dir, seasons::kManifestFile));
    if (before && *before != text) {
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
    }
    if (!eng::writeFileAtomic(eng::joinPath(dir, seasons::kManifestFile), text) ||
        !eng::writeFileAtomic(eng::joinPath(dir, seasons::kSignatureFile), signature)) {
        fail("cannot write (disk full?)");
        return;
    }
    r.manifest = std::move(*m);
    r.total = r.manifest.totalBytes();
    r.bytes = 0;
    // Counts what is already staged; a missing file's -1 is clamped to 0.
    for (const auto& f : r.manifest.files)
        if (auto p = eng::pathInside(dir, f.path)) r.bytes += std::clamp<int64_t>(sizeOf(*p), 0, f.size);
    r.file = 0;
    r.state = "files";
    nextPiece();
}

void fetchManifest() {
    Run& r = run();
    r.state = "manifest";
    eng::net::Request req;
    req.url = r.base + seasons::kManifestFile;
    // Refused past the limit: never more than this is read of it.
    req.maxBytes = int64_t(seasons::kMaxManifestBytes);
    unsigned gen = r.generation;
    // The signature is requested after the manifest has arrived, and the inner callback holds the
    // text until both can be checked together.
    remote_http::send(std::move(req), [gen](const eng::net::Response& resp) {
        if (!isCurrent(gen)) return;
        auto manifest = bodyOf(resp, "manifest");
        if (!manifest) return;
        eng::net::Request sig;
        sig.url = run().base + seasons::kSignatureFile;
        sig.maxBytes = 1024;
        remote_http::send(std::move(sig), [gen, text = *manifest](const eng::net::Response& resp) {
            if (!isCurrent(gen)) return;
            if (auto signature = bodyOf(resp, "signature")) gotManifest(text, *signature);
        });
    });
}

std::optional<DateTime> localNow() {
    if (NetworkClock* c = NetworkClock::shared())
        if (auto t = c->localTime()) return t;
    // Before the network clock syncs, the device's: a season is only ever taken once verified.
    return DateTime::fromEpochMs(app_context::wallSeconds() * 1000).toLocal();
}

}  // namespace

std::string folderOf(const std::string& id) {
    return eng::joinPath(eng::joinPath(app_context::docsDir(), kFolder), id);
}

// Needs the table's date even when a remote one is set, as that is what the remote one is measured
// against. A remote date one day off the table's is used; one 354 days off, about a lunar year,
// gives way to the table's.
std::optional<DateTime> ramadanStartOf(int year) {
    auto table = ramadan_table::startOf(year);
    if (!table) return std::nullopt;
    json remote = cfg::remoteValue(cfg::ramadanStart);
    if (remote.is_string())
        if (auto d = DateTime::parseConfigDate(remote.get<std::string>()))
            if (std::abs((*d - *table).days()) <= kSightingDays) return d;
    return table;
}

void startUp() {
    std::string id = kept().getAs<std::string>("verified", "");
    if (seasons::isSeasonId(id) && id != seasons::activeSeasonId()) {
        auto start = ramadanStartOf(std::stoi(id));
        auto now = localNow();
        auto key = publicKey();
        // The folder is checked again at each start, whether or not its Ramadan has begun, since
        // its files may have changed since the download.
        std::string problem = key ? seasons::checkFolder(folderOf(id), *key) : "the build has no season key";
        if (!problem.empty()) {
            eng::logLine("seasons: the kept season " + id + " no longer verifies (" + problem + "); not played");
            // With the entry dropped, the check() below can fetch the season again if it is still
            // configured.
            kept().set("verified", nullptr);
            kept().set("error", id + ": " + problem);
            std::error_code ec;
            fs::remove_all(folderOf(id), ec);
        } else if (start && now && ramadan::dayFrom(*now, *start) >= 1) {
            seasons::setActiveSeasonId(id, folderOf(id));
            eng::logLine("seasons: season " + id + " plays (its Ramadan began " + start->format("%Y-%m-%d") + ")");
        }
    }
    check();
}

void check() {
    Run& r = run();
    if (r.state == "manifest" || r.state == "files" || r.state == "verifying") return;
    json wanted = cfg::get(cfg::season);
    // The id may be configured as text or as a whole number: 1447 and "1447" both give "1447".
    // Other kinds count as no season.
    std::string id = wanted.is_string() ? wanted.get<std::string>() : wanted.is_number_integer() ? wanted.dump() : "";
    if (id.empty()) return;
    if (!seasons::isSeasonId(id)) {
        // Comparing with the last id reports a bad one once, not at each call.
        if (r.id != id) {
            r = Run{};
            r.id = id;
            fail("the season id is not a Hijri year");
        }
        return;
    }
    if (id == seasons::activeSeasonId() || id == kept().getAs<std::string>("verified", "")) return;
    if (r.id == id && (r.state == "failed" || r.state == "done")) return;
    std::string base = cfg::getString(cfg::seasonsLink);
    if (base.empty() || base == cfg::kNone) return;
    if (base.back() != '/') base += '/';
    // Taken before the Run is cleared, which would set the count back to 0 and let it repeat.
    unsigned gen = r.generation + 1;
    r = Run{};
    r.generation = gen;
    r.id = id;
    r.base = base + id + "/";
    eng::logLine("seasons: fetching season " + id + " from " + r.base);
    fetchManifest();
}

json dump() {
    const Run& r = run();
    std::string verified = kept().getAs<std::string>("verified", "");
    json pending = nullptr;
    // A verified season waiting for its start takes precedence over one being fetched.
    if (!verified.empty() && verified != seasons::activeSeasonId()) pending = verified;
    else if (!r.id.empty() && r.state != "failed" && r.id != seasons::activeSeasonId()) pending = r.id;
    return {{"active", seasons::activeSeasonId()},
            {"pending", pending},
            {"download", {{"state", r.state.empty() ? "idle" : r.state}, {"bytes", r.bytes}, {"total", r.total}}},
            {"verified", verified.empty() ? json() : json(verified)},
            {"error", r.error.empty() ? kept().get("error") : json(r.error)}};
}

// Keeps the generation moving while clearing the rest, so an answer still on its way is ignored by
// isCurrent().
void resetRun() {
    unsigned gen = run().generation + 1;
    run() = Run{};
    run().generation = gen;
}

}  // namespace seasonUpdater
