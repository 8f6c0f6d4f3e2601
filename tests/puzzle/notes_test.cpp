// The answers' notes: downloaded from the configured address, kept scrambled, shown after a right
// answer or on a solved clue, with the web view of their link and the card shared as a picture.
#include <atomic>
#include <fstream>
#include "../support/local_http_server.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "puzzle_env.h"
#include "scenes/puzzle/ExtraInfo.h"
#include "scenes/puzzle/extraInfoDialog.h"
#include "storage/base64.h"

using namespace puzzletest;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

const std::vector<std::string> kMoon = {"ق", "م", "ر"};   // p1:1|10
const std::vector<std::string> kLight = {"ن", "و", "ر"};  // p1:3|6

nlohmann::json notes(double version) {
    return {{"version", version},
            {"info",
             {{"قمر",
               {{"title", "القمر"},
                {"desc", "تابع الأرض الوحيد، يدور حولها مرة كل شهر قمري تقريباً."},
                {"link", "https://ar.wikipedia.org/wiki/قمر"}}},
              {"نور", {{"desc", "الضوء الذي تراه العين."}}},
              {"عيدسعيد", {{"desc", "تهنئة تقال في العيد."}}}}}};
}

std::string scrambled(const nlohmann::json& j) { return base64::encodeEncrypt(j.dump()); }

// Serves one body for the notes file and counts the requests.
class NotesServer {
public:
    explicit NotesServer(std::string body, int status = 200)
        : server_([this](const ReceivedRequest&) {
              ++requests;
              std::lock_guard<std::mutex> l(mu_);
              return Reply{status_, {}, body_};
          }),
          body_(std::move(body)), status_(status) {}
    void serve(std::string body, int status = 200) {
        std::lock_guard<std::mutex> l(mu_);
        body_ = std::move(body);
        status_ = status;
    }
    std::string url() const { return server_.url("/static/extraInfo"); }
    std::atomic<int> requests{0};

private:
    LocalHttpServer server_;
    std::mutex mu_;
    std::string body_;
    int status_;
};

class Notes : public PuzzleFlow {
protected:
    void SetUp() override {
        PuzzleFlow::SetUp();
        ExtraInfo::reset();
        extraInfoDialog::install();
    }
    void TearDown() override {
        ExtraInfo::reset();
        PuzzleFlow::TearDown();
    }
    void pointAt(const std::string& url) { config("extraInfoLink=\"" + url + "\""); }
    nlohmann::json info() { return dump()["extraInfo"]; }
    nlohmann::json dialog() { return info()["dialog"]; }
    std::vector<std::string> downloadLabels() const {
        std::vector<std::string> out;
        for (auto& e : analytics_->events)
            if (e.value("category", "") == "Extra" && e.value("action", "") == "Download")
                out.push_back(e.value("label", ""));
        return out;
    }
    void settle() { ASSERT_EQ(run("settle 5000"), ""); }
    // Answers the clue and lets the answer be judged.
    void answer(int level, const std::string& id, const std::vector<std::string>& letters) {
        open(level, id);
        spell(letters);
        wait(500);
    }
    // The moon answered and its note closed, then the solved clue opened again with its note.
    void reopenWithNote() {
        answer(1, "p1:1|10", kMoon);
        wait(600);
        ASSERT_EQ(run("tapText \"< تم >\""), "");
        wait(700);
        navigation::backNavigation().backDisabled = false;  // as the board does
        open(1, "p1:1|10");
        ASSERT_TRUE(puzzle()["alreadySolved"]);
        wait(600);
        ASSERT_TRUE(dialog()["open"]);
    }
    bool warned(const eng::LogCapture& log) const {
        for (auto& e : log.entries())
            if (e.tag == "ExtraInfo" && e.level == eng::LogLevel::Warning) return true;
        return false;
    }
    std::string fileText() {
        auto t = eng::readFile((docs_ / "extraInfo").string());
        return t ? *t : "";
    }
};

}  // namespace

TEST_F(Notes, TheFirstAnswerDownloadsTheFileAndTheNextAnswerShowsItsNote) {
    NotesServer server(scrambled(notes(1)));
    pointAt(server.url());
    answer(1, "p1:1|10", kMoon);
    // No file yet: no card, the usual return, and the download under way.
    EXPECT_FALSE(dialog()["open"]);
    wait(300);
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    settle();
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(downloadLabels(), (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(base64::decodeEncrypt(fileText()), notes(1).dump());
    EXPECT_EQ(info()["heldVersion"], 1);

    answer(1, "p1:3|6", kLight);
    auto d = dialog();
    ASSERT_TRUE(d["open"]);
    EXPECT_EQ(d["title"], "نور");  // no title: the answer as stored
    EXPECT_EQ(d["text"], "الضوء الذي تراه العين.");
    EXPECT_TRUE(d["more"].is_null());  // no link, no "المزيد"
    EXPECT_FALSE(d["share"].is_null());
    EXPECT_TRUE(d["returnsToBoard"]);
    // The return waits for the card, however long it stays.
    wait(5000);
    EXPECT_EQ(BoardStub::visits.size(), 1u);
    // Back closes the card, and the return follows with the clue solved.
    ASSERT_EQ(run("key back"), "");
    wait(600);
    ASSERT_EQ(BoardStub::visits.size(), 2u);
    EXPECT_EQ(BoardStub::visits[1].params["solved"], true);
    EXPECT_TRUE(BoardStub::visits[1].backDisabled);  // off again until the board turns it on
    EXPECT_EQ(server.requests, 1);                   // current notes are not fetched again
}

TEST_F(Notes, ASolvedClueShowsItsNoteAtOnceAndClosingStaysOnTheClue) {
    ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), scrambled(notes(1))));
    pointAt("http://127.0.0.1:9/never");
    reopenWithNote();
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    auto d = dialog();
    EXPECT_EQ(d["title"], "القمر");
    EXPECT_EQ(d["text"], notes(1)["info"]["قمر"]["desc"]);
    EXPECT_FALSE(d["returnsToBoard"]);
    // Back closes the card and nothing else.
    ASSERT_EQ(run("key back"), "");
    wait(700);
    EXPECT_FALSE(dialog()["open"]);
    EXPECT_EQ(scene(), "scene_puzzle");
    EXPECT_EQ(BoardStub::visits.size(), 1u);
}

TEST_F(Notes, AnOutdatedFileIsFetchedAgainAtEveryLookupAndNeverShown) {
    NotesServer server(scrambled(notes(1)));
    pointAt(server.url());
    config("extraInfoVer=2");
    answer(1, "p1:1|10", kMoon);
    settle();
    EXPECT_EQ(info()["heldVersion"], 1);
    EXPECT_FALSE(info()["current"]);
    answer(1, "p1:3|6", kLight);
    EXPECT_FALSE(dialog()["open"]);
    settle();
    EXPECT_EQ(server.requests, 2);

    // The server catches up: the next lookup fetches it and the one after shows the note.
    server.serve(scrambled(notes(2)));
    answer(1, "p1:6-10", {"ع", "ي", "د", "س", "ع", "ي", "د"});
    settle();
    EXPECT_EQ(server.requests, 3);
    EXPECT_TRUE(info()["current"]);
    open(1, "p1:3|6");
    wait(600);
    EXPECT_TRUE(dialog()["open"]);
}

// Offline every solved word fails the download again: the default log says so once a run.
TEST_F(Notes, AFailedDownloadIsSaidOnceARunAndOnlyTracedAfterwards) {
    NotesServer server("no such file", 404);
    pointAt(server.url());
    eng::LogCapture log;
    auto failures = [&log](eng::LogLevel level) {
        int n = 0;
        for (auto& e : log.entries())
            if (e.tag == "ExtraInfo" && e.text == "download failed: status 404" && e.level == level) ++n;
        return n;
    };
    answer(1, "p1:1|10", kMoon);
    settle();
    answer(1, "p1:3|6", kLight);
    settle();
    answer(1, "p1:6-10", {"ع", "ي", "د", "س", "ع", "ي", "د"});
    settle();
    EXPECT_EQ(server.requests, 3);
    EXPECT_EQ(failures(eng::LogLevel::Warning), 1);
    EXPECT_EQ(failures(eng::LogLevel::Debug), 2);
    EXPECT_EQ(failures(eng::LogLevel::Info) + failures(eng::LogLevel::Error), 0);
    // A new run says it again.
    ExtraInfo::reset();
    EXPECT_FALSE(ExtraInfo::getAnswerExtraInfo("نور"));
    settle();
    EXPECT_EQ(server.requests, 4);
    EXPECT_EQ(failures(eng::LogLevel::Warning), 2);
}

TEST_F(Notes, SwitchedOffNothingIsLookedUpOrDownloaded) {
    NotesServer server(scrambled(notes(1)));
    ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), scrambled(notes(1))));
    struct Case {
        const char* name;
        std::string link;
        bool settingOn;
    } cases[] = {{"address xxx", "xxx", true}, {"setting off", server.url(), false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("iphone8");
        ExtraInfo::reset();
        extraInfoDialog::install();
        ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), scrambled(notes(1))));
        pointAt(c.link);
        app_settings::set(app_settings::extraInfoOn, c.settingOn);
        answer(1, "p1:1|10", kMoon);
        EXPECT_FALSE(dialog()["open"]);
        EXPECT_FALSE(info()["enabled"]);
        wait(300);
        EXPECT_EQ(BoardStub::visits.size(), 1u);  // the usual return
        EXPECT_FALSE(ExtraInfo::downloading());
        EXPECT_TRUE(downloadLabels().empty());
    }
    EXPECT_EQ(server.requests, 0);
}

TEST_F(Notes, ABadFileOrAnswerShowsNoCardLogsAndKeepsThePreviousFile) {
    const std::string enormous(ExtraInfo::kMaxFileBytes + 1000, 'A');
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string label;   // the download's last analytics label
        bool keepsPrevious;  // the old file is still there afterwards
    } cases[] = {
        {"not scrambled", "{\"version\":1,\"info\":{}}", 200, "erorr-readFile", false},
        {"scrambled garbage", base64::encodeEncrypt("not json at all"), 200, "erorr-readFile", false},
        {"version a text", scrambled({{"version", "1"}, {"info", nlohmann::json::object()}}), 200, "erorr-readFile",
         false},
        {"info a list", scrambled({{"version", 1}, {"info", nlohmann::json::array()}}), 200, "erorr-readFile", false},
        {"note of the wrong type", scrambled({{"version", 2}, {"info", {{"قمر", 5}, {"نور", {{"desc", 7}}}}}}), 200,
         "success", false},
        {"404", "no such file", 404, "erorr", true},
        {"enormous", enormous, 200, "erorr", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("iphone8");
        ExtraInfo::reset();
        extraInfoDialog::install();
        NotesServer server(c.body, c.status);
        pointAt(server.url());
        config("extraInfoVer=2");
        const std::string previous = scrambled(notes(1));  // outdated: looked up, fetched again
        ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), previous));
        eng::LogCapture log;
        answer(1, "p1:1|10", kMoon);
        settle();
        EXPECT_FALSE(dialog()["open"]);
        wait(300);
        ASSERT_FALSE(downloadLabels().empty());
        EXPECT_EQ(downloadLabels().back(), c.label);
        if (c.keepsPrevious) {
            EXPECT_EQ(fileText(), previous);
        }
        // The next answer finds nothing to show either, and the game goes on.
        answer(1, "p1:3|6", kLight);
        settle();
        EXPECT_FALSE(dialog()["open"]);
        wait(300);
        EXPECT_EQ(BoardStub::visits.size(), 2u);
        EXPECT_TRUE(warned(log));
        for (auto& entry : std::filesystem::directory_iterator(docs_))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
}

TEST_F(Notes, MoreOpensTheLinkInAWebViewOverTheScreenAndTheCoverClosesIt) {
    ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), scrambled(notes(1))));
    pointAt("http://127.0.0.1:9/never");
    reopenWithNote();
    auto d = dialog();
    ASSERT_FALSE(d["more"].is_null());
    tapAt(d["more"]);
    auto web = dump()["webView"];
    EXPECT_TRUE(web["open"]);
    EXPECT_EQ(web["url"], "https://ar.wikipedia.org/wiki/قمر");
    EXPECT_EQ(web["shownIn"], "recorded");
    const eng::RectF s = engine_->screenInContent();
    EXPECT_EQ(web["rect"], (nlohmann::json{s.x + 20, s.y + 0.2f * s.h, s.w - 40, 0.6f * s.h}));
    EXPECT_TRUE(dialog()["webCover"]);
    EXPECT_EQ(run("tapText \"إغلاق X\""), "");  // the label lies on the cover
    EXPECT_FALSE(dump()["webView"]["open"]);
    EXPECT_FALSE(dialog()["webCover"]);
    EXPECT_TRUE(dialog()["open"]);  // the card stays

    // Back closes an open web view first, the card next.
    tapAt(dialog()["more"]);
    ASSERT_EQ(run("key back"), "");
    EXPECT_FALSE(dump()["webView"]["open"]);
    EXPECT_TRUE(dialog()["open"]);

    // Leaving the screen closes it too.
    tapAt(dialog()["more"]);
    ASSERT_TRUE(dump()["webView"]["open"]);
    ASSERT_EQ(run("goto scene_board"), "");
    wait(500);
    EXPECT_FALSE(dump()["webView"]["open"]);
}

TEST_F(Notes, ShareSavesTheCardWithTheLogoAndHandsItToTheShareSheet) {
    ASSERT_TRUE(eng::writeFileAtomic((docs_ / "extraInfo").string(), scrambled(notes(1))));
    pointAt("http://127.0.0.1:9/never");
    answer(1, "p1:1|10", kMoon);
    wait(600);
    tapAt(dialog()["share"]);
    const auto picture = docs_ / "Q.png";
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
    EXPECT_TRUE(engine_->services().record()["shares"].empty());
    // The controls are back at once; the sheet opens 100 ms later with the picture and no text.
    EXPECT_FALSE(dialog()["share"].is_null());
    wait(100);
    auto shares = engine_->services().record()["shares"];
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["service"], "system");
    EXPECT_EQ(shares[0]["text"], "");
    ASSERT_TRUE(std::filesystem::exists(shares[0]["image"].get<std::string>()));
    EXPECT_EQ(eng::readFile(shares[0]["image"].get<std::string>()), eng::readFile(picture.string()));
    EXPECT_TRUE(dialog()["open"]);
}
