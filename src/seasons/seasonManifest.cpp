/*
 * Decides whether a season's folder is what the holder of the key signed. checkFolder() drives the
 * rest: it reads the manifest and signature under size limits, verifies the signature over the
 * exact bytes, only then parses the text, and finally compares each listed file's size and
 * SHA-256. manifestText() is the writing side. Nothing is kept between calls, and a failed check
 * comes back as a reason in plain text, which parseManifest() passes through why.
 */
#include "seasons/seasonManifest.h"
#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "engine/crypto/signature.h"
#include "seasons/seasonId.h"

namespace seasons {

int64_t Manifest::totalBytes() const {
    int64_t n = 0;
    for (const auto& f : files) n += f.size;
    return n;
}

const ManifestFile* Manifest::find(std::string_view path) const {
    for (const auto& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

bool isSafePath(std::string_view path) {
    if (path.empty() || path.size() > 200) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash yields one more, empty segment: for "a/" start
    // becomes 2, equal to the size, and the path is refused. A leading slash gives an empty first
    // segment, which keeps absolute paths out.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

namespace {

bool isHex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::optional<Manifest> parseManifest(std::string_view text, std::string& why) {
    if (text.size() > kMaxManifestBytes) {
        why = "manifest over " + std::to_string(kMaxManifestBytes) + " bytes";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so takes the same exit.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        why = "manifest is not a JSON object";
        return std::nullopt;
    }
    Manifest m;
    auto season = doc.find("season");
    if (season == doc.end() || !season->is_string() || !isSeasonId(season->get<std::string>())) {
        why = "season id is not a Hijri year";
        return std::nullopt;
    }
    m.season = season->get<std::string>();
    auto year = doc.find("ramadanYear");
    // Compared as text with an id already known to lie in 1440 to 1500, so the narrowing to int
    // below loses nothing.
    if (year == doc.end() || !year->is_number_integer() || std::to_string(year->get<int64_t>()) != m.season) {
        why = "ramadanYear is not the season's year";
        return std::nullopt;
    }
    m.ramadanYear = year->get<int>();
    auto files = doc.find("files");
    if (files == doc.end() || !files->is_array() || files->empty() || files->size() > kMaxFiles) {
        why = "no list of files";
        return std::nullopt;
    }
    std::set<std::string> seen;
    for (const auto& f : *files) {
        if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("size") ||
            !f["size"].is_number_integer() || !f.contains("sha256") || !f["sha256"].is_string()) {
            why = "a file entry without path, size and sha256";
            return std::nullopt;
        }
        ManifestFile e{f["path"].get<std::string>(), f["size"].get<int64_t>(), f["sha256"].get<std::string>()};
        // The manifest cannot carry its own hash, nor that of a signature made over it, so neither
        // may be listed.
        if (!isSafePath(e.path) || e.path == kManifestFile || e.path == kSignatureFile) {
            why = "unsafe path \"" + e.path.substr(0, 80) + "\"";
            return std::nullopt;
        }
        if (!seen.insert(e.path).second) {
            why = "\"" + e.path + "\" named twice";
            return std::nullopt;
        }
        if (e.size < 0 || e.size > kMaxFileBytes) {
            why = "\"" + e.path + "\" has a size out of bounds";
            return std::nullopt;
        }
        if (!isHex64(e.sha256)) {
            why = "\"" + e.path + "\" has no SHA-256";
            return std::nullopt;
        }
        m.files.push_back(std::move(e));
    }
    // The sum cannot overflow: at most 4096 files of at most 32 MiB each come to 128 GiB, far
    // within int64_t.
    if (m.totalBytes() > kMaxSeasonBytes) {
        why = "season larger than " + std::to_string(kMaxSeasonBytes) + " bytes";
        return std::nullopt;
    }
    if (!m.find(kContentFile)) {
        why = std::string("no ") + kContentFile;
        return std::nullopt;
    }
    return m;
}

std::string manifestText(const Manifest& m) {
    // ordered_json keeps the keys in the order written here. That order, the indent of 1 and the
    // final newline are all part of the signed bytes, so changing one of them makes an existing
    // signature fail for the new text.
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const auto& f : m.files) files.push_back({{"path", f.path}, {"size", f.size}, {"sha256", f.sha256}});
    nlohmann::ordered_json doc = {{"format", 1},
                                  {"season", m.season},
                                  {"ramadanYear", m.ramadanYear},
                                  {"files", files}};
    return doc.dump(1) + "\n";
}

std::optional<std::string> readKeyText(std::string_view text, size_t bytes) {
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    // Blank text has to leave here, before a length is computed from two npos positions. Past
    // this, 32 bytes need exactly 64 hex digits.
    if (b == std::string_view::npos) return std::nullopt;
    auto raw = eng::crypto::fromHex(text.substr(b, e - b + 1));
    if (!raw || raw->size() != bytes) return std::nullopt;
    return raw;
}

bool signatureHolds(std::string_view manifest, std::string_view signatureText, std::string_view publicKey) {
    auto sig = readKeyText(signatureText, eng::crypto::kSignatureBytes);
    return sig && eng::crypto::verify(manifest, *sig, publicKey);
}

std::string checkFolder(const std::string& dir, std::string_view publicKey, Manifest* out) {
    eng::FileRead manifest = eng::readFileChecked(eng::joinPath(dir, kManifestFile), kMaxManifestBytes);
    if (manifest.status == eng::FileRead::Status::TooLarge)
        return "manifest over " + std::to_string(kMaxManifestBytes) + " bytes, not read";
    if (manifest.status != eng::FileRead::Status::Ok) return "no manifest";
    eng::FileRead sig = eng::readFileChecked(eng::joinPath(dir, kSignatureFile), 1024);
    if (sig.status != eng::FileRead::Status::Ok) return "no signature";
    // Comes before the parser, so JSON is only read from text the key has signed.
    if (!signatureHolds(manifest.data, sig.data, publicKey)) return "bad signature";
    std::string why;
    auto m = parseManifest(manifest.data, why);
    if (!m) return why;
    for (const auto& f : m->files) {
        std::string path = eng::joinPath(dir, f.path);
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec) return "\"" + f.path + "\" missing";
        // Size first: it is cheap, and a truncated file is reported as such without being hashed.
        if (int64_t(size) != f.size)
            return "\"" + f.path + "\" has " + std::to_string(size) + " bytes, not " + std::to_string(f.size);
        if (eng::crypto::sha256FileHex(path) != f.sha256) return "\"" + f.path + "\" does not match its SHA-256";
    }
    // Reached only when everything matched, so on failure the caller's manifest is left as it was.
    if (out) *out = std::move(*m);
    return "";
}

}  // namespace seasons
