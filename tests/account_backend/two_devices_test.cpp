// Two devices of one account (two documents folders) against the local backend: each plays
// offline, both come online, and both end with the same progress and the same balance; a
// purchase reaches a third device once; a server that is down, fails or talks garbage loses
// nothing here.
#include "../app/lifecycle_env.h"
#include <chrono>
#include <map>
#include <thread>
#include "../support/backend_env.h"
#include <random>
#include "account/account.h"
#include "engine/net/http_client.h"
#include "prize/prizeBackend.h"
#include "remote/parse_mod_wrapper.h"
#include "settings/app_settings.h"
#include "remote/remote_http.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"

using nlohmann::json;

namespace {

// One process plays all the devices in turn: startOn switches docs to another folder and launches
// there. What passes from one device to another therefore has to go through the backend.
class TwoDevicesTest : public lifetest::LifecycleTest {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();
    std::vector<std::string> folders;

    void SetUp() override {
        LifecycleTest::SetUp();
        ASSERT_TRUE(env.ok()) << env.why;
        remote_http::setTimeoutMs(20000);
    }
    void TearDown() override {
        // The base class goes first, so the folders are removed after its own tear-down is through
        // with them.
        LifecycleTest::TearDown();
        std::error_code ec;
        for (auto& f : folders) std::filesystem::remove_all(f, ec);
    }

    std::string newFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-device-XXXXXX").string();
        EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
        folders.push_back(tmpl);
        return tmpl;
    }

    // Starts the game on a device's folder, with the backend or with an address where none answers.
    void startOn(const std::string& folder, const std::string& parseUrl) {
        // docs must change before start, as it decides which device is launched.
        docs = folder;
        lifetest::Launch l;
        // All devices share one fixed clock, so the real date has no say in the results.
        l.deviceTime = "2027-01-04 12:00:00";
        l.sets.push_back("parseUrl=" + json(parseUrl).dump());
        l.sets.push_back("parseAppId=" + json(env.appId).dump());
        l.sets.push_back("parseRestKey=" + json(env.restKey).dump());
        start(l);
    }
    void online(const std::string& folder) { startOn(folder, env.parseUrl); }
    // Differs from online in the address alone, so the same folder can go from one state to the
    // other by a new start.
    void offline(const std::string& folder) { startOn(folder, "http://127.0.0.1:9/parse/"); }

    json sync() {
        EXPECT_EQ(run("sync"), "");
        return dump()["account"];
    }
    // Lets the game handle answers, which come in real time, until `done` (bounded, 10 s).
    template <class Done>
    void until(Done done) {
        // 5000 rounds of 2 ms make the 10 s. wait(0) lets the game work without asking for game
        // time to pass. Running out is not reported here, so the callers check their result
        // afterwards.
        for (int i = 0; i < 5000 && !done(); ++i) {
            wait(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Plays a day: its stars, its board full and the coins it earned and spent.
    void play(int day, int stars, std::vector<int> coins) {
        // Goes to the stores directly and not through the screens; the coins go through
        // coinsManager, so each amount becomes a change of its own to be synced.
        comm_datasaver::Store s("level_stars", true);
        s.set(day, stars);
        comm_datasaver::Store boards("puzzles_stats_file", false);
        boards.set("p" + std::to_string(day), {{"content", "1111"}, {"solved", 4}});
        comm_datasaver::reloadAll();
        // The sign chooses the reason: 1 is earned from a "video", -2 is spent on a "hint".
        for (int c : coins) coinsManager::update(c, c > 0 ? "video" : "hint");
    }

    std::map<int, int> stars() {
        std::map<int, int> out;
        for (auto& [level, v] : comm_datasaver::Store("level_stars", true).levels()) out[level] = v.get<int>();
        return out;
    }
    std::string code() {
        // The callback writes into this local, so the game has to be driven until it is filled. An
        // answer without a code looks the same as no answer: the wait runs its full time and the
        // check fails.
        std::optional<std::string> c;
        account::requestCode([&c](std::optional<std::string> got) { c = got; });
        until([&] { return c.has_value(); });
        EXPECT_TRUE(c) << "no recovery code";
        return c.value_or("");
    }
    account::Restore restore(const std::string& code) {
        // The optional keeps "not answered yet" apart from the real outcomes, a failed restore
        // among them, so a refusal ends the wait at once.
        std::optional<account::Restore> r;
        account::restore(code, [&r](account::Restore got) { r = got; });
        until([&] { return r.has_value(); });
        EXPECT_TRUE(r) << "no answer to the restore";
        return r.value_or(account::Restore::unreachable);
    }
};

}  // namespace

TEST_F(TwoDevicesTest, OfflinePlayOnTwoDevicesMergesToOneProgressAndOneBalanceInEitherOrder) {
    // A merge that let the last device win could pass in one order and fail in the other.
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A syncs first" : "B syncs first");
        const std::string a = newFolder(), b = newFolder();
        // A makes the account; B takes it with A's code before either plays.
        online(a);
        ASSERT_EQ(sync()["state"], "synced");
        const std::string c = code();
        online(b);
        ASSERT_EQ(sync()["state"], "synced");
        // From here both folders belong to one account and start from the same progress, so what
        // follows is a real divergence.
        ASSERT_EQ(restore(c), account::Restore::restored);

        offline(a);
        play(1, 3, {-2, 1});
        play(2, 2, {1});
        play(3, 3, {-4});
        EXPECT_EQ(sync()["lastSync"]["result"], "offline");
        offline(b);
        play(4, 1, {-1, 1, 1});
        // B has not tried to sync since it played; the changes are counted from local play alone.
        EXPECT_GT(dump()["account"]["pendingChanges"].get<int>(), 0);

        // A's part is -4 and B's is 1, so 10 - 4 + 1 = 7. Neither device drops below 0 on its way,
        // so the floor plays no part.
        const int expected = 10 + (-2 + 1 + 1 - 4) + (-1 + 1 + 1);
        // The first device sends its changes, the second merges them with its own and sends the
        // sum, and the first comes back to fetch that.
        for (const std::string& d : aFirst ? std::vector{a, b, a} : std::vector{b, a, b}) {
            online(d);
            EXPECT_EQ(sync()["state"], "synced");
        }
        // One more round with nothing new played: it must leave the result as it is, which a merge
        // that adds coins again would not.
        for (const std::string& d : {a, b}) {
            online(d);
            json acc = sync();
            EXPECT_EQ(acc["pendingChanges"], 0) << d;
            EXPECT_EQ(stars(), (std::map<int, int>{{1, 3}, {2, 2}, {3, 3}, {4, 1}})) << d;
            EXPECT_EQ(coinsManager::coins(), expected) << d;
            // Boards of days 1 to 4, three from A and one from B.
            EXPECT_EQ(comm_datasaver::Store("puzzles_stats_file", false).data().size(), 4u) << d;
        }
    }
}

TEST_F(TwoDevicesTest, APurchaseReachesARestoredDeviceOnce) {
    const std::string a = newFolder(), b = newFolder();
    online(a);
    ASSERT_EQ(sync()["state"], "synced");
    // The process id in the transaction name keeps a later run on the same backend from meeting
    // this purchase again.
    ASSERT_EQ(coinsManager::creditPurchase({1, "coins50", "T-50-" + std::to_string(::getpid()), 50}),
              coinsManager::Credit::credited);
    EXPECT_EQ(sync()["state"], "synced");
    const std::string c = code();
    online(b);
    play(5, 2, {-3});  // B's own progress before it restores
    // Started without waiting for it, unlike sync(), so that the restore overlaps with it.
    account::syncNow();  // B's own account is still syncing when the restore's answer comes in
    const auto t0 = std::chrono::steady_clock::now();
    // Spaces in front and after the fourth character stand for a code typed or pasted carelessly;
    // they must not matter.
    ASSERT_EQ(restore("  " + c.substr(0, 4) + " " + c.substr(4)), account::Restore::restored);
    // Reported, not judged: what a restore (code, fetch, merge, save) takes on loopback.
    RecordProperty("restoreMs", int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count()));
    // Checked before any further sync: the restore itself has to merge A's 50 with B's -3, giving
    // 57.
    EXPECT_EQ(coinsManager::coins(), 10 + 50 - 3);
    // Repeated syncs would bring out a purchase credited again, as 107 in place of 57.
    for (int i = 0; i < 2; ++i) sync();
    EXPECT_EQ(coinsManager::coins(), 57);
    EXPECT_EQ(stars()[5], 2);
    // The other direction: A learns of B's three spent coins and the stars of day 5, which B had
    // earned on its own account.
    online(a);
    sync();
    EXPECT_EQ(coinsManager::coins(), 57);
    EXPECT_EQ(stars()[5], 2);
}

TEST_F(TwoDevicesTest, AWrongCodeChangesNothingHere) {
    const std::string a = newFolder();
    online(a);
    // Played before the sync, so the coins and star files exist and there is something to damage.
    play(1, 3, {2});
    ASSERT_EQ(sync()["state"], "synced");
    const std::string before = dump()["account"]["id"];
    // The account's files and every store a restore could touch.
    std::map<std::string, std::optional<std::string>> files;
    // Contents are kept as optionals, so a file that is missing now must also be missing
    // afterwards.
    for (const char* name : {"account", "account_synced", "coins", "level_stars", "puzzles_stats_file",
                             "clues_stats_file", "clueHints_Stat", "level_mapper"})
        files[name] = eng::readFile(eng::joinPath(a, name));
    // Without this, comparing missing files with missing files would pass and prove nothing.
    ASSERT_TRUE(files["account"] && files["coins"] && files["level_stars"]);
    // This one has the right shape but belongs to no account, the next has no shape at all; both
    // must give the same answer.
    EXPECT_EQ(restore("2222-2222-2222-2222-2222-2222"), account::Restore::wrongCode);
    EXPECT_EQ(restore("not a code"), account::Restore::wrongCode);
    for (auto& [name, content] : files) EXPECT_EQ(eng::readFile(eng::joinPath(a, name)), content) << name;
    EXPECT_EQ(dump()["account"]["id"], before);
}

TEST_F(TwoDevicesTest, DeletingTheDataQueuesOfflineAndLeavesANewAccountOnline) {
    const std::string a = newFolder();
    online(a);
    ASSERT_EQ(sync()["state"], "synced");
    // Kept to show later that the account is really another one and not the old one emptied.
    const std::string first = dump()["account"]["id"];
    offline(a);
    play(2, 3, {1});
    std::optional<account::Deletion> r;
    account::deleteData([&r](account::Deletion d) { r = d; });
    until([&] { return r.has_value(); });
    // With no server the request cannot be carried out, so it is remembered, and the start on the
    // same folder below has to find it again.
    EXPECT_EQ(r, account::Deletion::queued);
    EXPECT_TRUE(dump()["account"]["deletionQueued"]);
    online(a);  // the next start's sync deletes, then makes a new account
    // A single sync must do both steps: the flag is gone and an id is there in the same dump.
    json acc = sync();
    EXPECT_FALSE(acc["deletionQueued"]);
    ASSERT_TRUE(acc["id"].is_string());
    EXPECT_NE(acc["id"], first);
    EXPECT_EQ(stars()[2], 3) << "the game goes on here";
    // The local balance survives the deletion: 10 at the start and 1 from the offline play.
    EXPECT_EQ(coinsManager::coins(), 11);
}

TEST_F(TwoDevicesTest, ARegistrationWhoseAnswerWasLostIsFoundByItsCodeAndStoredOnce) {
    const std::string a = newFolder();
    online(a);
    ASSERT_EQ(sync()["state"], "synced");
    // Process id and random number together keep this code apart from records that earlier runs
    // left in the backend.
    const std::string code = "kill-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device()());
    json record = {{"name", "سارة"}, {"country", "الأردن"}, {"email", "s@example.com"},
                   {"insta", "s"},   {"ID", code},          {"stars", 90}};
    // The server stored the first sending; the game was killed before it heard back.
    std::optional<std::string> first;
    // Sent past prizeBackend, so the code under test has no part in the first sending. A failure
    // gives an empty string, which ends the wait and fails the check after it.
    parse_mod_wrapper::sendObject("Prize2", record, [&first](bool, const std::optional<json>& answer, auto) {
        first = answer ? answer->value("objectId", "") : "";
    });
    until([&] { return first.has_value(); });
    ASSERT_TRUE(first && !first->empty());
    online(a);  // the next start knows nothing of it and sends again, with more stars
    record["stars"] = 95;
    std::optional<std::string> again;
    // Must find the stored record by its ID and update it. createdId reduces the different answers
    // to one object id, or to an empty string when there is none.
    prizeBackend::create(record, [&again](bool ok, const std::optional<json>& answer,
                                          const std::optional<prizeBackend::Details>& d) {
        again = prizeBackend::createdId(ok, answer, d).value_or("");
    });
    until([&] { return again.has_value(); });
    // The same object id means the second sending changed the first record and made no new one.
    EXPECT_EQ(again, first);
    // Read back with the master key: one record, updated.
    eng::net::HttpClient client;
    eng::net::Request req;
    // The escaped filter is {"ID":"..."}; the code is made of letters, digits and dashes, so it
    // can go in as it is.
    req.url = env.parseUrl + "classes/Prize2?where=%7B%22ID%22%3A%22" + code + "%22%7D";
    req.headers.set("X-Parse-Application-Id", env.appId);
    req.headers.set("X-Parse-Master-Key", env.masterKey);
    json found;
    client.send(req, [&found](const eng::net::Response& r) { found = json::parse(r.body, nullptr, false); });
    client.waitAll(20000);
    ASSERT_TRUE(found.is_object()) << found.dump();
    ASSERT_EQ(found["results"].size(), 1u) << found.dump();
    // One record could also be the old one left alone; 95 in place of 90 shows that the second
    // sending reached it.
    EXPECT_EQ(found["results"][0]["stars"], 95);
}

TEST_F(TwoDevicesTest, ASubscriberCodeAnotherPlayerRegisteredFirstIsDrawnAnew) {
    const std::string code = "same-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device()());
    // Both players send exactly this record, down to the ID, so the content gives no sign that
    // they are two people.
    const json record = {{"name", "علي"}, {"country", "مصر"}, {"email", "a@example.com"},
                         {"insta", ""},   {"ID", code},       {"stars", 90}};
    std::vector<std::string> ids;
    for (int player = 0; player < 2; ++player) {
        // A new folder gives each player an installation and an account of their own, which is
        // what sets this apart from one player sending twice.
        online(newFolder());
        app_settings::set(app_settings::userId, code);  // both installs drew the same code
        std::optional<std::string> created;
        prizeBackend::create(record, [&created](bool ok, const std::optional<json>& a,
                                                const std::optional<prizeBackend::Details>& d) {
            created = prizeBackend::createdId(ok, a, d).value_or("");
        });
        until([&] { return created.has_value(); });
        ASSERT_TRUE(created && !created->empty()) << "player " << player;
        ids.push_back(*created);
        // One line for both: player 0 must still have the code, player 1 must have another one,
        // since the first had already taken it.
        EXPECT_EQ(app_settings::getString(app_settings::userId) == code, player == 0) << "player " << player;
    }
    // Different object ids show that the second registration did not overwrite the first.
    EXPECT_NE(ids[0], ids[1]);
}
