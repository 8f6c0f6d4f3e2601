#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A published season: manifest.json (the season's id, its Ramadan's Hijri year and every file
// with its size and SHA-256), manifest.sig (Ed25519 over the manifest's exact bytes, hex) and the
// files beside them. The game trusts none of it until the signature and every file check out.
namespace seasons {

inline constexpr const char* kManifestFile = "manifest.json";
inline constexpr const char* kSignatureFile = "manifest.sig";
inline constexpr const char* kPublicKeyFile = "season.pub";
inline constexpr const char* kContentFile = "puzzles.json";
inline constexpr const char* kNotesFile = "extraInfo";
// A manifest larger than this is not read at all.
inline constexpr size_t kMaxManifestBytes = 1u << 20;
// Far above a season's boards and pictures; a manifest asking for more is refused.
inline constexpr int64_t kMaxFileBytes = 32ll << 20;
inline constexpr int64_t kMaxSeasonBytes = 256ll << 20;
inline constexpr size_t kMaxFiles = 4096;

struct ManifestFile {
    std::string path;  // relative to the season's folder
    int64_t size = 0;
    std::string sha256;  // lowercase hex
};

struct Manifest {
    std::string season;   // "1449"
    int ramadanYear = 0;  // the Hijri year whose Ramadan it is played in: the id's
    std::vector<ManifestFile> files;
    int64_t totalBytes() const;
    const ManifestFile* find(std::string_view path) const;
};

// A path a manifest may name: relative, of segments of letters, digits, "-", "_" and "." that are
// neither "." nor "..", joined by "/"; no backslash, no empty segment, at most 200 characters.
bool isSafePath(std::string_view path);

// Reads a manifest; nullopt with the reason in `why` for anything out of the format or limits
// (a season id that is not a Hijri year, an unsafe or repeated path, a size out of bounds, no
// content file).
std::optional<Manifest> parseManifest(std::string_view text, std::string& why);
// The manifest's text as published (the bytes the signature covers).
std::string manifestText(const Manifest& m);

// True when the signature file's text is a signature of the manifest's bytes by the key (raw).
bool signatureHolds(std::string_view manifest, std::string_view signatureText, std::string_view publicKey);
// Checks a season's folder as published or downloaded: the manifest (refused unread above its
// limit), its signature by the key, every file's size and SHA-256. Empty when all holds, else
// what does not; the manifest read goes to `out`.
std::string checkFolder(const std::string& dir, std::string_view publicKey, Manifest* out = nullptr);
// A key file's text (hex, spaces and newlines around it allowed) as raw bytes of that length.
std::optional<std::string> readKeyText(std::string_view text, size_t bytes);

}  // namespace seasons
