// The prize registration of the real game against the real Parse Server the suite starts: the
// first sending creates one "Prize2" record, the next ones update it under the stored id, a
// Parse error answer and a backend that is down give the error popup and keep what was typed.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <random>
#include <string>
#include <nlohmann/json.hpp>
#include "../support/backend_env.h"
#include "../support/game_player.h"
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "engine/net/http_client.h"

namespace {

using testsupport::BackendEnv;
using testsupport::Player;

// Day 5 of a Ramadan with the draw on since its first day, on the given backend. A new seed
// each time, so that each player draws a subscriber code of its own (the code is kept once made).
std::string launch(const std::string& parseUrl, const std::string& appId) {
    return "--seed " + std::to_string(std::random_device()() % 1000000000u) +
           " --device-time \"2025-03-05 12:00:00\" --set 'ramadanStart=\"1 March 2025 00:00:01\"' "
           "--set 'prizeShowDate3=\"1 March 2025 00:00:00\"' --parse-url " +
           parseUrl + " --parse-app-id " + appId;
}

std::vector<int> allStars() { return std::vector<int>(30, 3); }

// Every "Prize2" record, read with the master key behind the game's back.
nlohmann::json records(const BackendEnv& env) {
    eng::net::HttpClient http;
    nlohmann::json out;
    eng::net::Headers h{{"X-Parse-Application-Id", env.appId}, {"X-Parse-Master-Key", env.masterKey}};
    http.get(
        env.parseUrl + "classes/Prize2?limit=1000",
        [&](const eng::net::Response& r) { out = nlohmann::json::parse(r.body, nullptr, false); }, h);
    http.waitAll(10000);
    return out.is_object() && out["results"].is_array() ? out["results"] : nlohmann::json();
}

// The records of one subscriber code.
std::vector<nlohmann::json> recordsOf(const BackendEnv& env, const std::string& code) {
    std::vector<nlohmann::json> mine;
    for (auto& r : records(env))
        if (r.value("ID", "") == code) mine.push_back(r);
    return mine;
}

// From the menu to the days, where a player with every star finds the dialog open.
const char* kToDays = "wait 3500\ntapName mainMenu.play\nwait 2500\n";

// Types the four fields, moving on with the return key, and sends.
std::string fillAndSend(const std::string& name, const std::string& country, const std::string& email,
                        const std::string& insta) {
    return "tapName prize.field.name\ntype \"" + name + "\"\nkey return\ntype \"" + country +
           "\"\nkey return\ntype \"" + email + "\"\nkey return\ntype \"" + insta + "\"\n" +
           "tapName prize.send\nsettle 10000\nwait 1000\n";
}

class PrizeBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stores written for the game are scrambled with the build's positions.
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        ASSERT_TRUE(build_settings::load(eng::dirs().res + "/settings.json"));
        env = testsupport::loadBackendEnv();
        ASSERT_TRUE(env.ok()) << env.why;
        ::setenv("NASMA_PARSE_REST_KEY", env.restKey.c_str(), 1);
    }
    BackendEnv env;
};

}  // namespace

TEST_F(PrizeBackendTest, TheFirstSendingCreatesOneRecordAndTheNextUpdatesIt) {
    Player p;
    p.setProgress({{"showWelcome", false}, {"starsShared", 5}}, allStars());
    auto first = p.play(launch(env.parseUrl, env.appId),
                        std::string(kToDays) + "dump @opened\n" +
                            fillAndSend("محمد Ali", "مصر", "m.ali@example.com", "m.ali") + "dump @sent\n");
    ASSERT_TRUE(first.count("sent")) << "the game did not run its script";
    ASSERT_TRUE(first["opened"]["prize"]["registration"].is_object()) << "the dialog opens by itself";
    auto sent = first["sent"]["prize"];
    ASSERT_EQ(sent["lastSend"]["kind"], "create") << sent.dump();
    ASSERT_EQ(sent["lastSend"]["state"], "taken") << sent.dump();
    EXPECT_TRUE(sent["successCard"].get<bool>());
    EXPECT_TRUE(sent["registration"].is_null()) << "the dialog closed";
    const std::string id = sent["parseEntryId"].get<std::string>();
    EXPECT_FALSE(sent["showReg4Prize"].get<bool>());

    auto settings = p.store("settings", false);
    const std::string code = settings["userId"].get<std::string>();
    auto mine = recordsOf(env, code);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["objectId"], id);
    EXPECT_EQ(mine[0]["name"], "محمد Ali");
    EXPECT_EQ(mine[0]["country"], "مصر");
    EXPECT_EQ(mine[0]["email"], "m.ali@example.com");
    EXPECT_EQ(mine[0]["insta"], "m.ali");
    EXPECT_EQ(mine[0]["stars"], 90);

    // Registered: the days no longer open the dialog; the prize tile warns, then the same
    // record is replaced.
    auto second = p.play(launch(env.parseUrl, env.appId),
                         std::string(kToDays) +
                             "dump @days\ntapName days.prize\nwait 400\ndump @warned\n"
                             "tapName positive\nwait 1000\ndump @refilled\ntapName prize.field.country\n"
                             "key selectall\ntype \"الأردن\"\n"
                             "tapName prize.send\nsettle 10000\nwait 1000\ndump @updated\n");
    ASSERT_TRUE(second.count("updated"));
    EXPECT_TRUE(second["days"]["prize"]["registration"].is_null());
    EXPECT_EQ(second["warned"]["popup"]["title"], "إنتبه !!");
    auto refilled = second["refilled"]["prize"]["registration"];
    ASSERT_TRUE(refilled.is_object());
    EXPECT_EQ(refilled["fields"][0]["text"], "محمد Ali");
    auto updated = second["updated"];
    EXPECT_EQ(updated["prize"]["lastSend"]["kind"], "update") << updated["prize"].dump();
    EXPECT_EQ(updated["prize"]["lastSend"]["state"], "taken");
    EXPECT_EQ(updated["popup"]["title"], "مبروك");
    mine = recordsOf(env, code);
    ASSERT_EQ(mine.size(), 1u) << "updated, not created again";
    EXPECT_EQ(mine[0]["objectId"], id);
    EXPECT_EQ(mine[0]["country"], "الأردن");
    EXPECT_EQ(mine[0]["name"], "محمد Ali");
}

// The backend answers a Parse error (no such object): the error popup, and nothing is lost.
TEST_F(PrizeBackendTest, AParseErrorAnswerGivesTheErrorPopup) {
    Player p;
    p.setProgress(
        {{"showWelcome", false}, {"starsShared", 5}, {"showReg4Prize", false}, {"parseEntryId", "noSuchObject"}},
        allStars());
    auto run = p.play(launch(env.parseUrl, env.appId),
                      std::string(kToDays) + "tapName days.prize\nwait 400\ntapName positive\nwait 1000\n" +
                          fillAndSend("Mohamed Ali", "Egypt", "m.ali@example.com", "") + "dump @answered\n");
    ASSERT_TRUE(run.count("answered"));
    auto a = run["answered"];
    EXPECT_EQ(a["popup"]["title"], "خطأ");
    EXPECT_EQ(a["prize"]["lastSend"]["state"], "failed");
    EXPECT_EQ(a["prize"]["lastSend"]["code"], 101) << a["prize"].dump();
    EXPECT_EQ(a["prize"]["parseEntryId"], "noSuchObject");
    auto info = p.store("settings", false)["userInfo"];
    EXPECT_EQ(info["name"], "Mohamed Ali");
    EXPECT_TRUE(recordsOf(env, p.store("settings", false)["userId"].get<std::string>()).empty());
}

// Nothing listens where the game sends: the error popup; the player stays unregistered, and
// the next dialog holds what was typed.
TEST_F(PrizeBackendTest, ASendThatFailsKeepsWhatWasTyped) {
    Player p;
    p.setProgress({{"showWelcome", false}, {"starsShared", 5}}, allStars());
    auto run = p.play(launch("http://127.0.0.1:9/parse/", env.appId),
                      std::string(kToDays) + fillAndSend("Mohamed Ali", "Egypt", "m.ali@example.com", "mali") +
                          "dump @answered\n");
    ASSERT_TRUE(run.count("answered"));
    EXPECT_EQ(run["answered"]["popup"]["title"], "خطأ");
    EXPECT_TRUE(run["answered"]["prize"]["parseEntryId"].is_null());
    EXPECT_TRUE(run["answered"]["prize"]["showReg4Prize"].get<bool>());
    auto again = p.play(launch("http://127.0.0.1:9/parse/", env.appId), std::string(kToDays) + "dump @opened\n");
    auto fields = again["opened"]["prize"]["registration"]["fields"];
    ASSERT_TRUE(fields.is_array());
    EXPECT_EQ(fields[0]["text"], "Mohamed Ali");
    EXPECT_EQ(fields[1]["text"], "Egypt");
    EXPECT_EQ(fields[2]["text"], "m.ali@example.com");
    EXPECT_EQ(fields[3]["text"], "mali");
}

// "بياناتي" reads back, with the account's own session, what the server holds: the registration
// as it was sent and the saved progress; it leads to the account's deletion, after which the
// server holds nothing of the player, and the view says so.
TEST_F(PrizeBackendTest, MyDataShowsWhatTheServerHoldsAndLeadsToItsDeletion) {
    Player p;
    p.setProgress({{"showWelcome", false}, {"starsShared", 5}}, allStars());
    // The account is made in the background once the backend answers: the send waits for it.
    auto first = p.play(launch(env.parseUrl, env.appId),
                        "wait 1000\nsettle 10000\nwait 2500\ntapName mainMenu.play\nwait 2500\n" +
                            fillAndSend("محمد Ali", "مصر", "m.ali@example.com", "m.ali") + "sync\nsettle 10000\n");
    ASSERT_TRUE(first.count("end"));
    ASSERT_EQ(first["end"]["prize"]["lastSend"]["state"], "taken") << first["end"]["prize"].dump();
    const std::string code = p.store("settings", false)["userId"].get<std::string>();

    const std::string toMyData =
        "wait 1000\nsettle 10000\nwait 2000\ntapName mainMenu.settings\nwait 800\ntapName settings.more\nwait 800\n"
        "tapName settings.myData\nwait 500\nsettle 10000\nwait 200\n";
    auto second = p.play(launch(env.parseUrl, env.appId),
                         toMyData + "dump @shown\ntapName myData.delete\nwait 800\ndump @asked\n"
                                    "tapName deleteData.confirm\nsettle 10000\nwait 500\ndump @deleted\n");
    ASSERT_TRUE(second.count("deleted"));
    auto shown = second["shown"]["myData"];
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["registration"]["state"], "shown") << shown.dump();
    const nlohmann::json want = nlohmann::json::array({{"الاسم", "محمد Ali"},
                                                       {"الدولة", "مصر"},
                                                       {"البريد", "m.ali@example.com"},
                                                       {"الانستغرام", "m.ali"},
                                                       {"رمز المشترك", code},
                                                       {"النجوم", "90"}});
    EXPECT_EQ(shown["registration"]["lines"], want);
    EXPECT_EQ(shown["progress"]["state"], "shown") << shown.dump();
    EXPECT_EQ(shown["progress"]["lines"][0], nlohmann::json({"النجوم", "90"})) << shown.dump();
    EXPECT_EQ(shown["progress"]["lines"][1], nlohmann::json({"المراحل المحلولة", "30"}));
    // The way on is the account's own deletion dialog, in place of the view; confirmed, the
    // server holds nothing of the player.
    EXPECT_TRUE(second["asked"]["myData"].is_null());
    const std::string deletedAccount = second["shown"]["account"]["id"];
    EXPECT_FALSE(second["deleted"]["privacy"]["deletion"]["queued"].get<bool>());
    EXPECT_NE(second["deleted"]["account"]["id"], deletedAccount) << second["deleted"]["account"].dump();
    EXPECT_TRUE(recordsOf(env, code).empty()) << "gone for the master key too";

    auto third = p.play(launch(env.parseUrl, env.appId), toMyData + "dump @after\n");
    ASSERT_TRUE(third.count("after"));
    auto after = third["after"]["myData"];
    EXPECT_EQ(after["registration"]["state"], "none") << after.dump();
    EXPECT_TRUE(after["registration"]["lines"].empty());
    // The game goes on under a new account, which holds this device's progress again.
    EXPECT_NE(third["after"]["account"]["id"], deletedAccount);
}
