// The game binary itself: a right answer showing its note downloaded from a server, the note's
// link in the web view, the card shared, and the question shared from the share tab. The
// screenshots stay in the build folder's extrainfo-shots/ for a look.
#include "engine/core/source_dir.h"
#include <filesystem>
#include "../support/game_player.h"
#include "../support/local_http_server.h"
#include "config/build_settings.h"
#include "engine/backend/image_codec.h"
#include "storage/base64.h"

namespace {

using testsupport::LocalHttpServer;
using testsupport::Player;
using testsupport::ReceivedRequest;
using testsupport::Reply;
namespace fs = std::filesystem;

std::string shots() {
    fs::path d = fs::path(NASMA_BIN_DIR) / "extrainfo-shots";
    // Does nothing if the folder is already there, so each caller can ask for the path without
    // checking.
    fs::create_directories(d);
    return d.string();
}

// The notes file with the note of عيون (c_1:1-4), scrambled with the game's own positions.
std::string notesBody() {
    nlohmann::json notes = {{"version", 1},
                            {"info",
                             {{"عيون",
                               {{"title", "العين"},
                                {"desc", "عضو الإبصار، وجمعها عيون وأعين. تنقل العين الضوء إلى الدماغ صوراً."},
                                {"link", "http://127.0.0.1:9/wiki/عين"}}}}}};
    if (!build_settings::load(std::string(NASMA_SOURCE_DIR) + "/res/settings.json")) return "";
    const std::string body = base64::encodeEncrypt(notes.dump());
    build_settings::reset();
    return body;
}

// The first answer downloads the notes and returns to the board; the second shows its note.
const std::string kToTheNote =
    "wait 1000\n"
    "goto scene_puzzle levelNum=1 clueId=c_1:1-10\nwait 1500\n" +
    testsupport::tapLetters({"ج", "ر", "و"}) +
    "wait 1000\nsettle 5000\ndump @first\n"
    "goto scene_puzzle levelNum=1 clueId=c_1:1-4\nwait 1500\n" +
    testsupport::tapLetters({"ع", "ي", "و", "ن"}) + "wait 1200\n";

// Plays to the note of عيون with the notes served from loopback, then the steps given.
std::map<std::string, nlohmann::json> playToTheNote(Player& p, const std::string& then) {
    const std::string body = notesBody();
    if (body.empty()) return {};
    LocalHttpServer server([&](const ReceivedRequest& r) {
        return r.target == "/static/extraInfo" ? Reply{200, {}, body} : Reply{404, {}, "none"};
    });
    return p.play("--seed 7 --set 'extraInfoLink=\"" + server.url("/static/extraInfo") + "\"'", kToTheNote + then);
}

}  // namespace

TEST(NotesBinary, ARightAnswerShowsTheNoteFromTheServerAndItsControlsWork) {
    Player p;
    const std::string shot = shots() + "/note.png";
    fs::remove(shot);
    auto d = playToTheNote(p, "screenshot " + shot +
                                  "\ndump @note\n"
                                  "tapText المزيد\nwait 400\nscreenshot " +
                                  shots() +
                                  "/note-web.png\ndump @web\n"
                                  "tapText \"إغلاق X\"\nwait 100\n"
                                  "tapText أنشر\nwait 200\ndump @shared\n"
                                  "tapText \"< تم >\"\nwait 800\n");
    ASSERT_TRUE(d.count("end")) << "the game did not finish its script";
    // The first answer found no notes: the usual return, and the file downloaded.
    EXPECT_EQ(d["first"]["scene"], "scene_board");
    EXPECT_EQ(d["first"]["extraInfo"]["heldVersion"], 1);
    EXPECT_TRUE(fs::exists(p.docs() / "extraInfo"));

    auto note = d["note"]["extraInfo"]["dialog"];
    EXPECT_TRUE(note["open"]);
    EXPECT_EQ(note["title"], "العين");
    EXPECT_EQ(d["note"]["scene"], "scene_puzzle");
    EXPECT_TRUE(fs::exists(shot));

    auto web = d["web"]["webView"];
    EXPECT_TRUE(web["open"]);
    EXPECT_EQ(web["url"], "http://127.0.0.1:9/wiki/عين");
    EXPECT_EQ(web["shownIn"], "recorded");

    auto shares = d["shared"]["shares"];
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["service"], "system");
    const fs::path copy = shares[0]["image"].get<std::string>();
    EXPECT_EQ(copy.parent_path(), p.docs() / "outbox");
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(p.docs() / "Q.png"));
    fs::copy_file(p.docs() / "Q.png", shots() + "/note-Q.png", fs::copy_options::overwrite_existing);

    // Closing the card returns to the board with the clue solved.
    EXPECT_EQ(d["end"]["scene"], "scene_board");
    EXPECT_FALSE(d["end"]["webView"]["open"]);
}

// Opened from the real board, a solved clue's note keeps Back though the board hides after the
// clue's scene was made.
TEST(NotesBinary, BackOnASolvedCluesNoteClosesTheNoteNotTheClue) {
    Player p;
    auto d = playToTheNote(p,
                           "tapText \"< تم >\"\nwait 800\ndump @board\n"
                           "goto scene_puzzle levelNum=1 clueId=c_1:1-4\nwait 1500\ndump @solved\n"
                           "key back\nwait 800\ndump @closed\n"
                           "key back\nwait 800\n");
    ASSERT_TRUE(d.count("end")) << "the game did not finish its script";
    ASSERT_EQ(d["board"]["scene"], "scene_board");
    ASSERT_EQ(d["solved"]["scene"], "scene_puzzle");
    ASSERT_TRUE(d["solved"]["extraInfo"]["dialog"]["open"]);
    EXPECT_TRUE(d["solved"]["backNavigation"]["onBack"]);
    EXPECT_EQ(d["closed"]["scene"], "scene_puzzle");
    EXPECT_FALSE(d["closed"]["extraInfo"]["dialog"]["open"]);
    // The next Back is the clue's own.
    EXPECT_EQ(d["end"]["scene"], "scene_board");
}

TEST(NotesBinary, TheShareTabFoldsOutAndAButtonPostsTheQuestion) {
    Player p;
    auto d = p.play("",
                    "wait 1000\ngoto scene_puzzle levelNum=2 clueId=c_2:4-6\nwait 3500\n"
                    "screenshot " +
                        shots() +
                        "/share-tab.png\n"
                        "tapName questionShare.tab\nwait 500\nscreenshot " +
                        shots() +
                        "/share-out.png\ndump @out\n"
                        "tapName questionShare.twitter\nwait 700\n");
    ASSERT_TRUE(d.count("end"));
    auto buttons = d["out"]["questionShare"]["buttons"];
    ASSERT_EQ(buttons.size(), 3u);
    for (auto& b : buttons) EXPECT_TRUE(b["enabled"]);
    auto shares = d["end"]["shares"];
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["service"], "twitter");
    EXPECT_EQ(shares[0]["text"].get<std::string>().rfind("ساعدوني في حل اللغز!\n", 0), 0u);
    ASSERT_TRUE(fs::exists(p.docs() / "Q.png"));
    fs::copy_file(p.docs() / "Q.png", shots() + "/share-Q.png", fs::copy_options::overwrite_existing);
    // The banner shown on the screen stays out of the picture; the screenshot has it.
    const auto& banner = d["out"]["ads"]["banner"];
    ASSERT_TRUE(banner["shown"]);
    eng::PixelBuffer picture, screen;
    ASSERT_TRUE(eng::decodeImage((p.docs() / "Q.png").string(), picture));
    ASSERT_TRUE(eng::decodeImage(shots() + "/share-out.png", screen));
    const float k = float(picture.w) / d["out"]["content"]["width"].get<float>();
    const int bx = int((banner["rect"][0].get<float>() + 20) * k),
              by = int((banner["rect"][1].get<float>() + banner["rect"][3].get<float>() / 2) * k);
    EXPECT_NE(picture.at(bx, by) & 0xffffff, screen.at(bx, by) & 0xffffff);
}
