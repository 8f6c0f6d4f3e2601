// nasma-tool season keygen | publish | verify: a season as the game downloads it, signed with the
// operator's Ed25519 key.
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <set>
#include "content/contentTable.h"
#include "engine/core/files.h"
#include "engine/crypto/signature.h"
#include "seasons/seasonId.h"
#include "seasons/seasonManifest.h"
#include "tool/season.h"
#include "tool/tool.h"

namespace fs = std::filesystem;
namespace crypto = eng::crypto;

namespace season {

namespace {

// The private key: hex, readable by its owner only.
bool writeKeyPair(const std::string& keyPath, tool::Io& io) {
    // The key is written beside its final place and then renamed, so keyPath holds either nothing
    // new or the whole key, and a failed write leaves no half key there.
    crypto::KeyPair k = crypto::makeKeyPair();
    std::string tmp = keyPath + ".tmp";
    {
        // The mask must be set before the stream opens the file, since the mode is fixed at
        // creation: 0666 with 077 masked off gives 0600. It belongs to the whole process, so it is
        // put back as soon as the key is written.
        mode_t old = ::umask(077);
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << crypto::toHex(k.secretKey) << "\n";
        ::umask(old);
        // Small writes sit in the stream's buffer, so a full disk may only show at this flush; it
        // has to come before the rename.
        if (!out.flush()) {
            io.err << "nasma-tool season: cannot write " << keyPath << "\n";
            return false;
        }
    }
    ::chmod(tmp.c_str(), 0600);
    std::error_code ec;
    fs::rename(tmp, keyPath, ec);
    // The public half is written only once the private key is in place; a failed rename skips it.
    if (ec || !eng::writeFileAtomic(keyPath + ".pub", crypto::toHex(k.publicKey) + "\n")) {
        io.err << "nasma-tool season: cannot write " << keyPath << "\n";
        return false;
    }
    io.err << "made the key pair " << keyPath << " (private, mode 600) and " << keyPath << ".pub\n";
    return true;
}

// Reads a private or a public key, told apart by the length in bytes. An unreadable file and text
// that is no such key end in the same message and nullopt.
std::optional<std::string> readKey(const std::string& path, size_t bytes, tool::Io& io) {
    eng::FileRead r = eng::readFileChecked(path, 4096);
    auto key = r.status == eng::FileRead::Status::Ok ? seasons::readKeyText(r.data, bytes) : std::nullopt;
    if (!key) io.err << "nasma-tool season: " << path << " holds no key\n";
    return key;
}

// The pictures a season's clues show, under the resources' x/.
std::set<std::string> picturesOf(const contentTable::Table& table) {
    // A set, so a picture shown by several clues is copied and listed once, and the order is the
    // same on each run over the same table.
    std::set<std::string> out;
    // Both q and q2 of a clue may name a picture: "cat.png" becomes "x/cat.png". Plain question
    // text, a bare ".png" and a path isSafePath refuses are passed over without an error.
    for (const auto& b : table.boards)
        for (const auto& r : b.clues)
            for (const auto& q : {r.q, r.q2})
                if (q.size() > 4 && (q.ends_with(".png") || q.ends_with(".jpg")) && seasons::isSafePath(q))
                    out.insert("x/" + q);
    return out;
}

// Copies one file to dir/rel and, only if that worked, adds its entry to the manifest.
bool copyInto(const std::string& from, const std::string& dir, const std::string& rel, seasons::Manifest& m,
              tool::Io& io) {
    fs::path to = fs::path(dir) / rel;
    std::error_code ec;
    // Makes x/ for the pictures. A failure here is not tested by itself: copy_file sets ec anew
    // and fails in its turn when the folder is missing.
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    // The digest, like the size below, is taken from the copy and not the source, so the manifest
    // describes the bytes that ship.
    auto digest = ec ? std::nullopt : crypto::sha256FileHex(to.string());
    if (!digest) {
        io.err << "nasma-tool season: cannot copy " << from << " to " << to.string() << "\n";
        return false;
    }
    // The entry holds the path relative to the folder, so the folder can be moved without changing
    // the manifest.
    m.files.push_back({rel, int64_t(fs::file_size(to)), *digest});
    return true;
}

}  // namespace

int keygen(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1) {
        io.err << "usage: nasma-tool season keygen KEY\n";
        return tool::kUsage;
    }
    if (fs::exists(args[0])) {
        io.err << "nasma-tool season: " << args[0] << " exists; a key is never overwritten\n";
        return tool::kFailed;
    }
    return writeKeyPair(args[0], io) ? tool::kOk : tool::kFailed;
}

int publish(std::vector<std::string>& args, tool::Io& io) {
    auto keyPath = tool::takeOption(args, "--key");
    auto notes = tool::takeOption(args, "--notes");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 2 || !keyPath || keyPath->empty()) {
        io.err << "usage: nasma-tool season publish SEASON.json OUT_DIR --key KEY [--notes FILE]\n";
        return tool::kUsage;
    }
    const std::string& seasonFile = args[0];
    const std::string& outDir = args[1];
    std::vector<contentTable::Problem> problems;
    contentTable::Table table = contentTable::load(seasonFile, &problems);
    // Checked before any key is made or file copied, so a bad season file leaves nothing behind.
    // The stoi below relies on it too, as it throws on text that does not start with a number.
    if (table.boards.empty() || !seasons::isSeasonId(table.season)) {
        io.err << "nasma-tool season: " << seasonFile << " holds no boards with a season id\n";
        return tool::kFailed;
    }
    // A missing key is made on first use; an existing one is used again, so later seasons carry
    // the same public key.
    if (!fs::exists(*keyPath) && !writeKeyPair(*keyPath, io)) return tool::kFailed;
    auto secret = readKey(*keyPath, crypto::kSecretKeyBytes, io);
    if (!secret) return tool::kFailed;

    std::error_code ec;
    fs::create_directories(outDir, ec);
    seasons::Manifest m;
    m.season = table.season;
    m.ramadanYear = std::stoi(table.season);
    if (!copyInto(seasonFile, outDir, seasons::kContentFile, m, io)) return tool::kFailed;
    for (const auto& pic : picturesOf(table)) {
        std::string from = eng::joinPath(eng::dirs().res, pic);
        if (!fs::exists(from)) {
            io.err << "nasma-tool season: no picture " << from << "\n";
            return tool::kFailed;
        }
        if (!copyInto(from, outDir, pic, m, io)) return tool::kFailed;
    }
    if (notes && !copyInto(*notes, outDir, seasons::kNotesFile, m, io)) return tool::kFailed;
    // Built after the last copyInto, and once: the very string that is written is also the one
    // signed, and a file added later would be missing from both.
    std::string text = seasons::manifestText(m);
    // The secret key is the 32-byte seed followed by the 32-byte public key, so its second half is
    // the public key and the .pub file isn't needed. The length check in readKey keeps this in
    // range.
    std::string pub = crypto::toHex(std::string_view(secret->data() + 32, 32));
    if (!eng::writeFileAtomic(eng::joinPath(outDir, seasons::kManifestFile), text) ||
        !eng::writeFileAtomic(eng::joinPath(outDir, seasons::kSignatureFile),
                              crypto::toHex(crypto::sign(text, *secret)) + "\n") ||
        !eng::writeFileAtomic(eng::joinPath(outDir, seasons::kPublicKeyFile), pub + "\n")) {
        io.err << "nasma-tool season: cannot write into " << outDir << "\n";
        return tool::kFailed;
    }
    io.out << "season " << m.season << ": " << m.files.size() << " files, " << m.totalBytes() << " bytes, signed by "
           << pub << "\n";
    return tool::kOk;
}

int verify(std::vector<std::string>& args, tool::Io& io) {
    auto pubPath = tool::takeOption(args, "--pub");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1) {
        io.err << "usage: nasma-tool season verify DIR [--pub KEY.pub]\n";
        return tool::kUsage;
    }
    // Without --pub the key comes from the folder itself, which shows that its parts agree with
    // each other; --pub also ties the folder to a key the operator already holds.
    auto pub = readKey(pubPath ? *pubPath : eng::joinPath(args[0], seasons::kPublicKeyFile), crypto::kPublicKeyBytes,
                       io);
    if (!pub) return tool::kFailed;
    seasons::Manifest m;
    // An empty string means the folder passed; m is filled for the summary line.
    std::string problem = seasons::checkFolder(args[0], *pub, &m);
    if (!problem.empty()) {
        io.err << "nasma-tool season: " << args[0] << ": " << problem << "\n";
        return tool::kFailed;
    }
    io.out << "season " << m.season << ": " << m.files.size() << " files, " << m.totalBytes() << " bytes, verified\n";
    return tool::kOk;
}

}  // namespace season
