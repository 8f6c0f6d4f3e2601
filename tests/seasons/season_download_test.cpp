// A season over the air, through the game binary against a local server of a published season:
// the good download and its activation in its Ramadan, and every bad input the game must survive
// with the shipped season playing, the player's progress untouched and nothing outside the
// seasons folder.
#include <filesystem>
#include <mutex>
#include <set>
#include "../support/game_player.h"
#include "../support/local_http_server.h"
#include "config/build_settings.h"
#include "content/contentTable.h"
#include "engine/crypto/signature.h"
#include "seasons/seasonManifest.h"
#include "storage/base64.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Player;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

const fs::path kSource = NASMA_SOURCE_DIR;
// Saved progress of a player of the first season. It is copied into the documents of a new install
// and later compared with what the game left there.
const fs::path kFixture = kSource / "tests/fixtures/progress-1448";
// The key that signs the seasons served here. The game binary under test must accept its
// signatures, or the good download could not be verified.
const std::string kTestKey = (kSource / "backend/keys/test-only-season.key").string();
// Inside Ramadan 1449 (from 28 January 2028), and before it.
const std::string kIn1449 = "--device-time \"2028-01-29 12:00:00\"";
// At this time a finished download can only wait: the tests expect it as verified and pending
// while 1448 stays active.
const std::string kBefore1449 = "--device-time \"2027-12-01 12:00:00\"";

// A file that cannot be read gives empty text, so a missing store differs from a fixture file that
// has content.
std::string slurp(const fs::path& p) { return eng::readFile(p.string()).value_or(""); }

// A notes file as the game keeps it: the notes scrambled with the game's own positions.
std::string scrambledNotes(const json& notes) {
    // The scrambling depends on the loaded settings, so they must be loaded before the call below.
    // They are reset afterwards to leave no global state for other tests. If they cannot be loaded
    // the result is empty, which the notes test asserts against.
    if (!build_settings::load((kSource / "res/settings.json").string())) return "";
    std::string body = base64::encodeEncrypt(notes.dump());
    build_settings::reset();
    return body;
}

// The letters of a word, one UTF-8 character each.
std::vector<std::string> lettersOf(const std::string& word) {
    // A byte of the form 10xxxxxx continues the character before it. The letter "ا" is the two
    // bytes D8 A7: A7 masked with C0 gives 80, so n grows to 2 and both bytes go out as one
    // letter.
    std::vector<std::string> out;
    for (size_t i = 0; i < word.size();) {
        size_t n = 1;
        while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(word.substr(i, n));
        i += n;
    }
    return out;
}

// Gives the raw status of std::system, where 0 means that the tool succeeded. Its output is thrown
// away, so callers compare with 0 only.
int tool(const std::string& args) {
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --res '" + (kSource / "res").string() + "' " + args +
                      " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

// Serves a folder under /seasons/, with byte ranges; `tamper` may change any answer.
class SeasonServer {
public:
    using Tamper = std::function<std::optional<Reply>(const ReceivedRequest&, int n)>;
    // The handler counts the request, offers it to tamper and otherwise serves the real file. The
    // number n starts at 1 for each target and keeps counting across several runs of the game
    // against the same server.
    explicit SeasonServer(fs::path root)
        : root_(std::move(root)), server_([this](const ReceivedRequest& r) {
              int n;
              {
                  // The lock covers the count alone and is released before tamper runs, so a
                  // tamper function may call count without blocking on itself.
                  std::lock_guard<std::mutex> lock(mu_);
                  n = ++count_[r.target];
              }
              // No function set, or a function that returns nothing, leads to the real answer. A
              // test therefore needs to handle only the requests it wants to change.
              if (tamper)
                  if (auto t = tamper(r, n)) return *t;
              return serve(r);
          }) {}

    // Set this before the game starts, because the handler reads it without the lock.
    Tamper tamper;
    std::string base() const { return url("/seasons/"); }
    std::string url(const std::string& target) const { return server_.url(target); }
    // A target that was never asked for gives 0. The lookup adds an entry for it, which is why
    // this method is not const.
    int count(const std::string& target) {
        std::lock_guard<std::mutex> lock(mu_);
        return count_[target];
    }
    std::vector<ReceivedRequest> received() const { return server_.requests(); }

    // Takes no lock and does not count, so a tamper function can call it to get the real answer
    // and then alter that.
    Reply serve(const ReceivedRequest& r) const {
        const std::string prefix = "/seasons/";
        if (r.target.rfind(prefix, 0) != 0) return Reply{404, {}, "no"};
        auto file = eng::readFile((root_ / r.target.substr(prefix.size())).string());
        if (!file) return Reply{404, {}, "no"};
        auto range = r.header("Range");
        long a = 0, b = 0;
        // A range is honoured only with both ends given and its start inside the file. Anything
        // else gets the whole file with status 200.
        if (range && std::sscanf(range->c_str(), "bytes=%ld-%ld", &a, &b) == 2 && a <= b && size_t(a) < file->size()) {
            // A range that runs past the end is cut to the last byte: for a file of 655360 bytes,
            // 524288-786431 becomes 524288-655359. Both ends are included, hence the + 1 in the
            // length.
            b = std::min<long>(b, long(file->size()) - 1);
            return Reply{206,
                         {{"Content-Range", "bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" +
                                                std::to_string(file->size())}},
                         file->substr(size_t(a), size_t(b - a + 1))};
        }
        return Reply{200, {}, *file};
    }

private:
    fs::path root_;
    std::mutex mu_;
    std::map<std::string, int> count_;
    // Declared last on purpose: members are built in this order and destroyed in reverse, so the
    // handler cannot run before the count, the lock and the root exist or after they are gone.
    LocalHttpServer server_;
};

class SeasonDownload : public ::testing::Test {
public:
    // Publishes the next season, signed with the test key, into the folder to be served, then
    // gives the new install the fixture's progress. The served folder lies inside the player's
    // folder, so each new player needs this again.
    void SetUp() override {
        root = player().dir() / "server";
        ASSERT_EQ(tool("season publish '" + (kSource / "res/content/next/puzzles.json").string() + "' '" +
                       (root / "1449").string() + "' --key '" + kTestKey + "'"),
                  0);
        for (const auto& f : fs::directory_iterator(kFixture))
            fs::copy_file(f.path(), player().docs() / f.path().filename());
    }

    // Starts the game on the same player's documents, so a second call continues from what the
    // first one left. The inner double quotes make each setting a JSON string, and the outer
    // single quotes protect them from the shell. If the game did not finish, the result is a null
    // value and a failure is recorded.
    json run(SeasonServer& server, const std::string& when, const std::string& season = "1449") {
        auto d = player().play("--seed 3 " + when + " --set 'season=\"" + season + "\"' --set 'seasonsLink=\"" +
                                   server.base() + "\"'",
                               "wait 1500\nsettle 20000\n");
        EXPECT_TRUE(d.count("end")) << "the game did not finish";
        return d.count("end") ? d["end"] : json();
    }

    // Publishes 1449 again, with this notes file.
    void publishWithNotes(const std::string& notes) {
        // The old published folder is removed so that nothing from the earlier manifest remains.
        // An ASSERT leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // as well.
        ASSERT_TRUE(eng::writeFileAtomic((player().dir() / "notes").string(), notes));
        fs::remove_all(root / "1449");
        ASSERT_EQ(tool("season publish '" + (kSource / "res/content/next/puzzles.json").string() + "' '" +
                       (root / "1449").string() + "' --key '" + kTestKey + "' --notes '" +
                       (player().dir() / "notes").string() + "'"),
                  0);
    }

    // The player's stores are those of the fixture, byte for byte.
    void expectProgressUntouched() {
        // Compares the raw bytes, so a store that was rewritten with equal meaning but another
        // layout fails too.
        for (const char* name :
             {"level_stars", "level_mapper", "puzzles_stats_file", "clues_stats_file", "clueHints_Stat"})
            EXPECT_EQ(slurp(player().docs() / name), slurp(kFixture / name)) << name;
    }
    // Files under the player's folder, outside the documents' seasons folder, that the game made.
    std::set<std::string> strays() {
        // The served folder, the documents and the script are expected and passed over. The notes
        // file written by publishWithNotes is not on that list, so a test that uses both would see
        // it as a stray.
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(player().dir())) {
            std::string rel = fs::relative(e.path(), player().dir()).string();
            if (rel.rfind("server", 0) == 0 || rel.rfind("docs", 0) == 0 || rel == "script") continue;
            out.insert(rel);
        }
        // The documents hold many proper files, so only names with "evil" count there. A path
        // "../../evil" taken from seasons/1449 would land at this level.
        for (const auto& e : fs::directory_iterator(player().docs()))
            if (e.path().filename().string().find("evil") != std::string::npos) out.insert(e.path().string());
        return out;
    }

    // Signs a manifest text with the test key, into the served folder.
    void signManifest(const std::string& text) {
        // The signature covers the exact text of the manifest and is stored beside it as hex.
        // Whoever changes the text must sign it again through this method, or the game stops at
        // the signature and never reaches the check under test.
        auto secret = seasons::readKeyText(slurp(kTestKey), eng::crypto::kSecretKeyBytes);
        ASSERT_TRUE(secret);
        ASSERT_TRUE(eng::writeFileAtomic((root / "1449/manifest.json").string(), text));
        ASSERT_TRUE(eng::writeFileAtomic((root / "1449/manifest.sig").string(),
                                         eng::crypto::toHex(eng::crypto::sign(text, *secret)) + "\n"));
    }
    // Reads the manifest that was published. If it does not parse, a failure is recorded and an
    // empty manifest returned, so the caller can go on without a null check.
    seasons::Manifest manifest() {
        std::string why;
        auto m = seasons::parseManifest(slurp(root / "1449/manifest.json"), why);
        EXPECT_TRUE(m) << why;
        return m.value_or(seasons::Manifest{});
    }

    Player& player() { return *player_; }
    // A new install for the next case.
    void freshPlayer() {
        // The test framework calls SetUp once per test, so a loop over cases has to call it by
        // hand. It must follow the new player, because it sets root inside that player's folder.
        player_ = std::make_unique<Player>();
        SetUp();
    }

    std::unique_ptr<Player> player_ = std::make_unique<Player>();
    fs::path root;
};

TEST_F(SeasonDownload, DownloadsVerifiesAndPlaysTheSeasonInItsRamadanWithTheFirstSeasonsProgressKept) {
    SeasonServer server(root);
    // The first run is before Ramadan: the season must be downloaded and verified in full, and
    // still not be played.
    json before = run(server, kBefore1449);
    EXPECT_EQ(before["season"]["active"], "1448");
    EXPECT_EQ(before["season"]["verified"], "1449");
    EXPECT_EQ(before["season"]["pending"], "1449");
    EXPECT_EQ(before["season"]["download"]["state"], "done");
    EXPECT_EQ(before["season"]["download"]["bytes"], before["season"]["download"]["total"]);
    // A floor of a million bytes, so that equal counts of 0 and 0 above could not pass for a
    // finished download.
    EXPECT_GT(before["season"]["download"]["total"].get<int64_t>(), 1000000);
    EXPECT_EQ(before["season"]["error"], nullptr);
    EXPECT_TRUE(fs::exists(player().docs() / "seasons/1449/puzzles.json"));
    // The .part folder must not remain once the season stands under its final name.
    EXPECT_FALSE(fs::exists(player().docs() / "seasons/1449.part"));

    // In its Ramadan the next start plays it: 1449's boards, empty progress, nothing fetched again.
    int manifests = server.count("/seasons/1449/manifest.json");
    auto d = player().play("--seed 3 " + kIn1449 + " --set 'season=\"1449\"' --set 'seasonsLink=\"" + server.base() +
                               "\"'",
                           "wait 1500\ntapName mainMenu.play\nwait 2500\ndump @days\ngoto scene_board levelNum=1\n"
                           "wait 1500\n");
    ASSERT_TRUE(d.count("end"));
    EXPECT_EQ(d["end"]["season"]["active"], "1449");
    // The count is the same as before the second start, so the season was played from the disk
    // without asking for its manifest again.
    EXPECT_EQ(server.count("/seasons/1449/manifest.json"), manifests);
    // The fixture holds progress for the first season. It must not show up as stars on the first
    // day of 1449.
    EXPECT_EQ(d["days"]["days"]["tiles"][0]["stars"], 0);
    auto next = contentTable::load((kSource / "res/content/next/puzzles.json").string());
    // The board on screen is compared with the season file itself, so this proves that 1449's
    // content is played and not just that its id is reported.
    EXPECT_EQ(d["end"]["board"]["puzzleId"], next.boards.at(0).puzzleId) << d["end"]["board"];
    expectProgressUntouched();
}

TEST_F(SeasonDownload, ACutDownloadResumesWhereItStopped) {
    // A notes file of three pieces, the second cut in the middle.
    std::string notes(int(2.5 * 256 * 1024), 'n');
    ASSERT_NO_FATAL_FAILURE(publishWithNotes(notes));
    SeasonServer server(root);
    // Only the second request for the notes is cut. The counter goes on in the second run, whose
    // requests for them are the third and fourth, so the same function lets those through.
    server.tamper = [&](const ReceivedRequest& r, int n) -> std::optional<Reply> {
        if (r.target != "/seasons/1449/extraInfo" || n != 2) return std::nullopt;
        Reply cut = server.serve(r);
        // The full length is announced but only half is sent: 262144 bytes promised, 131072
        // delivered. The length must be set before the body is shortened.
        cut.declaredLength = long(cut.body.size());
        cut.body.resize(cut.body.size() / 2);
        return cut;
    };
    json first = run(server, kBefore1449);
    EXPECT_EQ(first["season"]["download"]["state"], "failed");
    EXPECT_EQ(first["season"]["active"], "1448");
    EXPECT_NE(first["season"]["error"], nullptr);
    // More than one piece of 256 KB must still be counted after the failure, or there would be
    // nothing to resume from.
    int64_t kept = first["season"]["download"]["bytes"];
    EXPECT_GT(kept, 256 * 1024);

    // The same player and server again, so the game finds what the failed run kept in its
    // documents.
    json second = run(server, kBefore1449);
    EXPECT_EQ(second["season"]["verified"], "1449") << second["season"];
    EXPECT_EQ(second["season"]["error"], nullptr);
    // The second run asked only for what was missing: the notes from their second piece on.
    std::vector<std::string> ranges;
    for (const auto& r : server.received())
        if (r.target == "/seasons/1449/extraInfo") ranges.push_back(r.header("Range").value_or(""));
    // Two requests from the first run and two from the second. A fifth would mean that a finished
    // piece was fetched again.
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0], "bytes=0-262143");
    EXPECT_EQ(ranges[1], "bytes=262144-524287");  // cut
    EXPECT_EQ(ranges[2], "bytes=262144-524287");
    // The notes are 2.5 pieces, or 655360 bytes, so the last request ends at 655359 and not at a
    // full piece.
    EXPECT_EQ(ranges[3], "bytes=524288-655359");
    // One request over both runs: the boards were complete before the cut and are not fetched a
    // second time.
    EXPECT_EQ(server.count("/seasons/1449/puzzles.json"), 1);
    EXPECT_EQ(slurp(player().docs() / "seasons/1449/extraInfo"), notes);
    expectProgressUntouched();
}

// One way to spoil a download and the error it must lead to. An empty setUp means that the season
// id or the prefix alone causes the failure.
struct BadCase {
    const char* what;
    std::function<void(SeasonDownload&, SeasonServer&)> setUp;
    const char* error;  // a part of the dump's error
    std::string season = "1449";
    std::string prefix = "";
};

TEST_F(SeasonDownload, BadInputKeepsTheShippedSeasonAndTheProgress) {
    // Changes a published file after the manifest was signed and leaves the signature as it was,
    // so the file no longer agrees with what was signed.
    auto tamperFile = [](const std::string& file, std::function<void(std::string&)> change) {
        return [file, change](SeasonDownload& t, SeasonServer&) {
            fs::path p = t.root / "1449" / file;
            std::string s = slurp(p);
            change(s);
            ASSERT_TRUE(eng::writeFileAtomic(p.string(), s));
        };
    };
    // Adds a file with a bad path and signs the manifest again. The size of 5 and the hash are
    // right for "evil\n", so the path is the only thing left to refuse.
    auto pathCase = [](const std::string& path) {
        return [path](SeasonDownload& t, SeasonServer&) {
            seasons::Manifest m = t.manifest();
            m.files.push_back({path, 5, eng::crypto::sha256Hex("evil\n")});
            t.signManifest(seasons::manifestText(m));
        };
    };
    std::vector<BadCase> cases = {
        {"a signature by another key",
         [](SeasonDownload& t, SeasonServer&) {
             // The signature is a correct one for this very text, but made with a new key pair. It
             // shows that the game checks who signed and not only that a signature fits.
             auto other = eng::crypto::makeKeyPair();
             std::string text = slurp(t.root / "1449/manifest.json");
             ASSERT_TRUE(eng::writeFileAtomic((t.root / "1449/manifest.sig").string(),
                                              eng::crypto::toHex(eng::crypto::sign(text, other.secretKey))));
         },
         "bad signature"},
        {"a manifest changed after signing",
         tamperFile("manifest.json", [](std::string& s) { s.replace(s.find("\"size\": "), 8, "\"size\": 1"); }),
         "bad signature"},
        {"a file whose hash differs", tamperFile("puzzles.json", [](std::string& s) { s[s.size() / 2] ^= 1; }),
         "SHA-256"},
        // Longer is harmless (only the bytes the manifest names are asked for); shorter is not.
        {"a file whose size differs", tamperFile("puzzles.json", [](std::string& s) { s.pop_back(); }), "bytes"},
        {"a path with ..", pathCase("../../evil"), "unsafe path"},
        {"an absolute path", pathCase("/tmp/evil"), "unsafe path"},
        {"a manifest of 100 MB",
         [](SeasonDownload&, SeasonServer& s) {
             s.tamper = [](const ReceivedRequest& r, int) -> std::optional<Reply> {
                 if (r.target != "/seasons/1449/manifest.json") return std::nullopt;
                 Reply big{200, {}, std::string((1 << 20) + 4096, ' ')};
                 // The answer announces 100 MB (100 times 2^20 bytes) while the body is a little
                 // over 1 MB, so the test need not send it all.
                 big.declaredLength = 100l << 20;
                 return big;
             };
         },
         "longer than"},
        {"a season id that is not a Hijri year", nullptr, "not a Hijri year", "2027"},
        {"a server that answers 404",
         [](SeasonDownload&, SeasonServer& s) {
             s.tamper = [](const ReceivedRequest&, int) -> std::optional<Reply> { return Reply{404, {}, "gone"}; };
         },
         "status 404"},
        {"a server that answers garbage",
         [](SeasonDownload&, SeasonServer& s) {
             // Every address answers 200 with the same text, so the status tells nothing. The game
             // must stop at the signature, before it tries to read the text as a manifest.
             s.tamper = [](const ReceivedRequest&, int) -> std::optional<Reply> {
                 return Reply{200, {}, "<html>\x01\x02 not a season"};
             };
         },
         "bad signature"},
        {"a manifest for another season",
         [](SeasonDownload& t, SeasonServer&) {
             // The season and its year are changed together and the manifest is signed again, so
             // it is sound in itself and wrong only for the address it is served from.
             seasons::Manifest m = t.manifest();
             m.season = "1450";
             m.ramadanYear = 1450;
             t.signManifest(seasons::manifestText(m));
         },
         "season 1450"},
        // Files up to 10 KB (dash counts 512-byte blocks) and nothing larger: the season's
        // files do not fit, the player's stores do.
        {"a full disk during the download", nullptr, "disk full", "1449", "trap '' XFSZ; ulimit -f 20; "},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the fresh player sets root, the server takes root, and only then can
        // setUp change the published files or the server's answers.
        freshPlayer();
        SeasonServer server(root);
        if (c.setUp) c.setUp(*this, server);
        // For the full disk, ignoring XFSZ makes a write past the limit fail with an error instead
        // of ending the game. Twenty blocks of 512 bytes are 10240 bytes.
        player().prefix = c.prefix;
        // The date lies inside Ramadan 1449, when a verified season would be played at once. That
        // 1448 stays active is therefore due to the bad input and not to the calendar.
        json d = run(server, kIn1449, c.season);
        player().prefix.clear();
        EXPECT_EQ(d["season"]["active"], "1448");
        EXPECT_EQ(d["season"]["verified"], nullptr);
        EXPECT_EQ(d["season"]["pending"], nullptr);
        // This must be an ASSERT, as reading a null value as a string on the next line would
        // throw.
        ASSERT_TRUE(d["season"]["error"].is_string()) << d["season"];
        EXPECT_NE(d["season"]["error"].get<std::string>().find(c.error), std::string::npos) << d["season"];
        // The season id 2027 is left out here: in that case only the error is compared, not the
        // state of a download.
        if (c.season == "1449") EXPECT_EQ(d["season"]["download"]["state"], "failed");
        EXPECT_FALSE(fs::exists(player().docs() / "seasons/1449/puzzles.json"));
        // The text after the check is evaluated only on failure, when the set has at least one
        // entry to show.
        EXPECT_TRUE(strays().empty()) << *strays().begin();
        EXPECT_FALSE(fs::exists("/tmp/evil"));
        expectProgressUntouched();
        // The game plays on: the days of the shipped season.
        EXPECT_EQ(d["scene"], "scene_main_menu");
    }
}

// The notes of a downloaded season come from its folder, not from the shipped notes' address: a
// solved clue of 1449 shows 1449's note; a season without notes, or with a damaged file, shows none.
TEST_F(SeasonDownload, ThePlayedSeasonsNotesComeFromItsFolder) {
    auto next = contentTable::load((kSource / "res/content/next/puzzles.json").string());
    ASSERT_FALSE(next.boards.empty());
    // Built from the same file the game will play, so the test follows along when the next season
    // is built again with other answers.
    const clue first(next.boards[0].puzzleId, next.boards[0].clues.at(0));
    // The answer is typed letter by letter and is also the key of its note, so a space in it would
    // upset the script.
    ASSERT_EQ(first.answer.find(' '), std::string::npos) << "the first clue should be one word";
    // Notes for the same answer that differ in their title, so the title on screen tells which
    // file was used.
    auto noteOf = [&](const std::string& title) {
        return json{{"version", 1}, {"info", {{first.answer, {{"title", title}, {"desc", "نص " + title + "."}}}}}};
    };
    // The shipped notes' address holds another note for the same answer: never asked for.
    const std::string remote = scrambledNotes(noteOf("ملاحظة موسم ١٤٤٨"));
    const std::string own = scrambledNotes(noteOf("ملاحظة موسم ١٤٤٩"));
    // Empty text would mean that the settings did not load, and the first case would then publish
    // an empty notes file.
    ASSERT_FALSE(own.empty());

    const fs::path shot = fs::path(NASMA_BIN_DIR) / "season-shots/note-1449.png";
    fs::create_directories(shot.parent_path());
    // A picture left by an earlier run would satisfy the check at the end even if none was taken
    // now.
    fs::remove(shot);
    const std::string toClue = "goto scene_puzzle levelNum=1 clueId=" + first.clueId + "\nwait 1500\n";
    // Solves the clue and dumps the state, then goes back, opens the same clue again and dumps
    // once more. The note must behave alike right after the answer and on a later visit.
    const std::string script = "wait 1500\n" + toClue + testsupport::tapLetters(lettersOf(first.answer)) +
                               "wait 1200\ndump @answered\nkey back\nwait 800\n" + toClue + "dump @solved\nwait 800\n";

    struct Case {
        const char* what;
        std::optional<std::string> notes;  // the published notes file; none: published without
        const char* title;                 // the note shown; null: none
    };
    // The last two cases fail at different depths: the first is no scrambled file at all, while
    // the second is scrambled properly but has a text where the notes should be.
    const Case cases[] = {
        {"its own notes", own, "ملاحظة موسم ١٤٤٩"},
        {"no notes file", std::nullopt, nullptr},
        {"a damaged notes file", std::string("not notes at all {"), nullptr},
        {"notes of the wrong shape", scrambledNotes(json{{"version", 1}, {"info", "x"}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPlayer();
        // Without notes nothing needs publishing again, because freshPlayer has already published
        // the season with no notes file.
        if (c.notes) {
            ASSERT_NO_FATAL_FAILURE(publishWithNotes(*c.notes));
        }
        SeasonServer server(root);
        // The shipped notes' address works and holds a note for this answer. If the game fell back
        // on it, the wrong title would show and the request would be counted.
        server.tamper = [&](const ReceivedRequest& r, int) -> std::optional<Reply> {
            if (r.target == "/static/extraInfo") return Reply{200, {}, remote};
            return std::nullopt;
        };
        // Damaged notes do not stop the download: the manifest describes the bytes as published,
        // so the season is verified in all four cases and the notes are judged only when shown.
        ASSERT_EQ(run(server, kBefore1449)["season"]["verified"], "1449");

        auto d = player().play("--seed 3 " + kIn1449 + " --set 'season=\"1449\"' --set 'seasonsLink=\"" +
                                   server.base() + "\"' --set 'extraInfoLink=\"" + server.url("/static/extraInfo") +
                                   "\"'",
                               script + (c.title ? "screenshot " + shot.string() + "\n" : ""));
        ASSERT_TRUE(d.count("end")) << "the game did not finish its script";
        EXPECT_EQ(d["end"]["season"]["active"], "1449");
        // Proves that the taps really solved the clue. Otherwise a closed dialog in the cases
        // without a note would prove nothing.
        EXPECT_EQ(d["solved"]["puzzle"]["alreadySolved"], true) << d["solved"]["puzzle"];
        EXPECT_EQ(server.count("/static/extraInfo"), 0);
        for (const char* when : {"answered", "solved"}) {
            SCOPED_TRACE(when);
            const json dialog = d[when]["extraInfo"]["dialog"];
            // With a title the dialog must be open, and without one it must stay closed. A broken
            // notes file has to behave just like a missing one.
            EXPECT_EQ(dialog["open"], c.title != nullptr) << dialog;
            if (c.title) EXPECT_EQ(dialog["title"], std::string(c.title));
        }
        if (c.title) EXPECT_TRUE(fs::exists(shot));
    }
}

}  // namespace
