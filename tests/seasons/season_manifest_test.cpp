// The manifest's rules and the signature under it, and the tool that makes and checks them.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "engine/crypto/signature.h"
#include "seasons/seasonManifest.h"

namespace fs = std::filesystem;
namespace crypto = eng::crypto;

namespace {

const fs::path kSource = NASMA_SOURCE_DIR;
// As long as a SHA-256 digest in hex, so an entry built with it passes the format check; no file
// with this digest is needed.
const std::string kSha = std::string(64, 'a');

TEST(SeasonCrypto, DigestsAndSignaturesHoldOnlyForTheirOwnBytesAndKey) {
    // The FIPS 180-2 example.
    EXPECT_EQ(crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto k = crypto::makeKeyPair();
    std::string sig = crypto::sign("season 1449", k.secretKey);
    EXPECT_TRUE(crypto::verify("season 1449", sig, k.publicKey));
    EXPECT_FALSE(crypto::verify("season 1450", sig, k.publicKey));
    EXPECT_FALSE(crypto::verify("season 1449", sig, crypto::makeKeyPair().publicKey));
    // One bit changes and the length stays, so the signature check itself must refuse it. Cutting
    // off the first byte, further down, covers a wrong length instead.
    std::string flipped = sig;
    flipped[10] ^= 1;
    EXPECT_FALSE(crypto::verify("season 1449", flipped, k.publicKey));
    EXPECT_FALSE(crypto::verify("season 1449", sig.substr(1), k.publicKey));
    // A secret key of the wrong length yields an empty signature, so a caller has to look for the
    // empty string.
    EXPECT_EQ(crypto::sign("x", "short"), "");
    // An odd number of digits, then letters outside hex in both places and in the second place
    // alone.
    for (const char* bad : {"0", "zz", "0g"}) EXPECT_FALSE(crypto::fromHex(bad)) << bad;
    // The length 3 is needed: the first byte is zero, and a string made from the bare literal
    // would end before it. The input also mixes upper and lower case.
    EXPECT_EQ(crypto::fromHex("00ffA0"), std::string("\x00\xff\xa0", 3));
}

TEST(SeasonCrypto, TheCommittedTestKeyPairIsOnePair) {
    auto secret = seasons::readKeyText(*eng::readFile((kSource / "backend/keys/test-only-season.key").string()),
                                       crypto::kSecretKeyBytes);
    auto pub = seasons::readKeyText(*eng::readFile((kSource / "backend/keys/test-only-season.key.pub").string()),
                                    crypto::kPublicKeyBytes);
    ASSERT_TRUE(secret && pub);
    // Each key being readable proves little; signing with one and verifying with the other shows
    // that they belong together.
    EXPECT_TRUE(crypto::verify("m", crypto::sign("m", *secret), *pub));
}

TEST(SeasonManifest, OnlySafeRelativePathsAreNamed) {
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {{"puzzles.json", true}, {"x/cam/1f309.png", true}, {"extraInfo", true},     {"a.b-c_d", true},
                 {"..", false},          {"../evil", false},        {"x/../../evil", false}, {"x/./a", false},
                 {"/tmp/evil", false},   {"x//a", false},           {"x/", false},           {"", false},
                 {"x\\a", false},        {"C:evil", false},         {"x/é.png", false},      {"a b", false}};
    // Besides climbing out with "..", the refused paths include empty parts, a trailing slash,
    // backslashes, a colon, spaces and letters outside ASCII.
    for (const Case& c : cases) EXPECT_EQ(seasons::isSafePath(c.path), c.safe) << c.path;
    // 200 characters is the longest path accepted.
    EXPECT_TRUE(seasons::isSafePath(std::string(200, 'a')));
    EXPECT_FALSE(seasons::isSafePath(std::string(201, 'a')));
}

TEST(SeasonManifest, AnythingOutOfFormatOrLimitsIsRefusedWithItsReason) {
    // Builds an entry that is valid by itself, so that each case below can break one thing through
    // the path or by changing a field afterwards.
    auto file = [](const std::string& path, long long size = 10) {
        return nlohmann::json{{"path", path}, {"size", size}, {"sha256", kSha}};
    };
    // The smallest manifest that passes: the season as a string, the same year as a number in
    // ramadanYear, and puzzles.json among the files.
    nlohmann::json good = {{"format", 1}, {"season", "1449"}, {"ramadanYear", 1449}, {"files", {file("puzzles.json")}}};
    std::string why;
    // If this base were refused, the cases below could fail for its fault and not for their own.
    ASSERT_TRUE(seasons::parseManifest(good.dump(), why)) << why;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* why;
    } cases[] = {
        {"a year of the common era", [](auto& m) { m["season"] = "2027"; }, "Hijri"},
        {"a number for an id", [](auto& m) { m["season"] = 1449; }, "Hijri"},
        {"another Ramadan", [](auto& m) { m["ramadanYear"] = 1450; }, "ramadanYear"},
        {"no files", [](auto& m) { m["files"] = nlohmann::json::array(); }, "no list"},
        {"a path with ..", [&](auto& m) { m["files"].push_back(file("../evil")); }, "unsafe"},
        {"an absolute path", [&](auto& m) { m["files"].push_back(file("/etc/passwd")); }, "unsafe"},
        {"the manifest over itself", [&](auto& m) { m["files"].push_back(file("manifest.json")); }, "unsafe"},
        {"a path twice", [&](auto& m) { m["files"].push_back(file("puzzles.json")); }, "twice"},
        {"a negative size", [&](auto& m) { m["files"][0]["size"] = -1; }, "size"},
        {"a file of 1 GB", [&](auto& m) { m["files"][0]["size"] = 1ll << 30; }, "size"},
        {"a season of 300 MB",
         [&](auto& m) {
             // Ten entries of 31,457,280 bytes add up to 314,572,800. The expected reason is the
             // one about the total, not the "size" of a single entry.
             for (int i = 0; i < 10; ++i) m["files"].push_back(file("p" + std::to_string(i), 30ll << 20));
         },
         "larger"},
        {"no digest", [&](auto& m) { m["files"][0]["sha256"] = "abc"; }, "SHA-256"},
        {"no boards", [&](auto& m) { m["files"][0]["path"] = "x/a.png"; }, "puzzles.json"},
        {"not an object", [](auto& m) { m = nlohmann::json::array(); }, "object"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from piling up.
        nlohmann::json m = good;
        c.change(m);
        why.clear();
        EXPECT_FALSE(seasons::parseManifest(m.dump(), why)) << c.what;
        // The reason is matched by a fragment, so a reworded message has to keep that fragment or
        // this table must change with it.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
    // Over the limit it is not even parsed.
    why.clear();
    // Spaces alone are no valid JSON either, so the refusal by itself would prove nothing; the
    // word "over" in the reason shows that the size was what stopped it.
    EXPECT_FALSE(seasons::parseManifest(std::string(seasons::kMaxManifestBytes + 1, ' '), why));
    EXPECT_NE(why.find("over"), std::string::npos) << why;
}

class SeasonPublish : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "nasma-publish-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the string's own buffer, which is
        // why tmpl is not const and dir is taken from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the built tool through the shell and returns its exit code: 0 for success, 1 for a
    // refusal, 2 when publish gets no key. The arguments reach the shell as written, so callers
    // put paths in single quotes. Output is thrown away.
    int tool(const std::string& args) {
        std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --res '" + (kSource / "res").string() + "' " +
                          args + " >/dev/null 2>&1";
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(SeasonPublish, KeygenPublishAndVerifyMeetAndCatchEveryChange) {
    ASSERT_EQ(tool("season keygen '" + at("op.key") + "'"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(at("op.key").c_str(), &st), 0);
    // The mask leaves the permission bits: the secret key may be read and written by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tool("season keygen '" + at("op.key") + "'"), 1);  // never overwritten
    std::string next = (kSource / "res/content/next/puzzles.json").string();
    ASSERT_EQ(tool("season publish '" + next + "' '" + at("out") + "' --key '" + at("op.key") + "'"), 0);
    // Publishing puts the public half of the signing key beside the season's files, equal to the
    // one keygen wrote.
    EXPECT_EQ(eng::readFile(at("out/season.pub")), eng::readFile(at("op.key.pub")));
    EXPECT_EQ(tool("season verify '" + at("out") + "'"), 0);
    EXPECT_EQ(tool("season verify '" + at("out") + "' --pub '" + at("op.key.pub") + "'"), 0);
    // Against another key, with a picture changed, with a picture gone.
    ASSERT_EQ(tool("season keygen '" + at("other.key") + "'"), 0);
    EXPECT_EQ(tool("season verify '" + at("out") + "' --pub '" + at("other.key.pub") + "'"), 1);
    // The walk has no fixed order and the last file found wins; any picture will do for the two
    // checks that follow.
    fs::path pic;
    for (const auto& e : fs::recursive_directory_iterator(dir / "out/x"))
        if (e.is_regular_file()) pic = e.path();
    ASSERT_FALSE(pic.empty());
    std::string bytes = *eng::readFile(pic.string());
    // Flipping the lowest bit of the last byte keeps the file's size, so comparing sizes would
    // miss it and the digest has to catch it.
    ASSERT_TRUE(eng::writeFileAtomic(pic.string(), bytes.substr(0, bytes.size() - 1) + char(bytes.back() ^ 1)));
    EXPECT_EQ(tool("season verify '" + at("out") + "'"), 1);
    fs::remove(pic);
    EXPECT_EQ(tool("season verify '" + at("out") + "'"), 1);
    // A key made on the way, mode 600; a file without a season id is not published.
    ASSERT_EQ(tool("season publish '" + next + "' '" + at("out2") + "' --key '" + at("new.key") + "'"), 0);
    // Nothing made new.key before the publish above, so finding it here shows that publish creates
    // a missing key.
    ASSERT_EQ(::stat(at("new.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // It has headings, a board and an existing key to sign with, which leaves the absent season id
    // as the reason for the refusal.
    ASSERT_TRUE(eng::writeFileAtomic(at("noid.json"), R"({"headings": [], "puzzles": [{"puzzleId": "a"}]})"));
    EXPECT_EQ(tool("season publish '" + at("noid.json") + "' '" + at("out3") + "' --key '" + at("op.key") + "'"), 1);
    // Leaving out --key gives 2, apart from the 1 of a file that is refused.
    EXPECT_EQ(tool("season publish '" + next + "' '" + at("out4") + "'"), 2);
}

}  // namespace
