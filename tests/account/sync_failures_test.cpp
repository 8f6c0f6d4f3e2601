// A backend that is down, hangs, fails, talks garbage or keeps refusing a stale revision: play
// goes on, nothing here is lost, the sync backs off and the dump says what happened.
#include "../app/lifecycle_env.h"
#include "../support/local_http_server.h"
#include <sys/stat.h>
#include "account/account.h"
#include "engine/core/log.h"
#include "remote/remote_http.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

// The inherited docs folder, run() and dump() do the work here: startWith writes an account and
// launches against one URL, and sync makes one attempt and reads its outcome from the dump.
class SyncFailuresTest : public lifetest::LifecycleTest {
protected:
    void startWith(const std::string& url) {
        // An account made earlier: the sync goes straight to the progress.
        writeDoc("account", {{"objectId", "acc1"}, {"sessionToken", "r:test"}, {"anonId", "a-1"}, {"revision", 3}});
        lifetest::Launch l;
        // Settings are given as JSON text, so the URL goes through json::dump for its quotes and
        // escapes, while the two fixed values carry their quotes by hand.
        l.sets = {"parseUrl=" + json(url).dump(), "parseAppId=\"app\"", "parseRestKey=\"key\""};
        start(l);
        // A short limit keeps the hanging server from holding a request for longer than 0.4 s.
        remote_http::setTimeoutMs(400);
    }
    // An empty answer from run means the command was accepted, even when the sync then fails; the
    // failure itself shows up in lastSync of the returned object.
    json sync() {
        EXPECT_EQ(run("sync"), "");
        return dump()["account"];
    }
};

// Answers by a part of the target, so the path before it does not matter. Without saves, the load
// keeps offering revision 4 while the save is refused with revision 5, so loading again never
// makes the next save current.
Reply progress(const ReceivedRequest& r, bool saves) {
    if (r.target.find("progressLoad") != std::string::npos)
        return {200, {{"Content-Type", "application/json"}}, R"({"result":{"revision":4,"data":null}})"};
    if (r.target.find("progressSave") != std::string::npos)
        return {200,
                {{"Content-Type", "application/json"}},
                saves ? R"({"result":{"saved":true,"revision":5}})" : R"({"result":{"saved":false,"revision":5}})"};
    return {404, {}, "{}"};
}

}  // namespace

TEST_F(SyncFailuresTest, NothingLocalIsLostAndTheSyncBacksOff) {
    struct Case {
        const char* what;
        LocalHttpServer::Handler handler;  // null: nothing listens
        const char* result;
    } cases[] = {
        {"down", nullptr, "offline"},
        {"hangs",
         [](const ReceivedRequest&) {
             // The fourth field is what sets this reply apart. The expected result is the same
             // "offline" as for a closed port, so the sync does not tell a timeout from a refused
             // connection.
             return Reply{200, {}, "", true};
         },
         "offline"},
        {"status 500",
         [](const ReceivedRequest&) {
             return Reply{500, {}, "Internal Server Error"};
         },
         "garbage (status 500)"},
        {"a Parse error",
         [](const ReceivedRequest&) {
             // Same status 500 as the case before, but the body is JSON with a code: the code is
             // then reported instead of the status.
             return Reply{500, {}, R"({"code":1,"error":"x"})"};
         },
         "error 1"},
        {"garbage",
         [](const ReceivedRequest&) {
             return Reply{200, {}, "<html>ok</html>"};
         },
         "garbage (status 200)"},
        {"a result of the wrong shape",
         [](const ReceivedRequest&) {
             return Reply{200, {}, R"({"result":[1]})"};
         },
         "garbage (no result)"},
        {"progress of the wrong shape",
         [](const ReceivedRequest&) {
             // The envelope is right, so this gets past the "no result" check and fails on the
             // types inside: a string revision and a number as data.
             return Reply{200, {}, R"({"result":{"revision":"4","data":7}})"};
         },
         "garbage (progress)"},
        {"a stale revision every time", [](const ReceivedRequest& r) { return progress(r, false); }, "stale revision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LocalHttpServer> server;
        std::string url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/parse/";
        if (c.handler) {
            server = std::make_unique<LocalHttpServer>(c.handler);
            url = server->url("/parse/");
        }
        // Without an empty folder the coins, stars and retry delay of the case before would change
        // the numbers expected below.
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        startWith(url);
        comm_datasaver::Store stars("level_stars", true);
        stars.set(1, 3);
        stars.set(2, 2);
        comm_datasaver::reloadAll();
        coinsManager::update(4, "video");
        json acc = sync();
        EXPECT_EQ(acc["lastSync"]["result"], c.result);
        EXPECT_EQ(acc["state"], "pending");
        EXPECT_EQ(acc["retryInMs"], account::kFirstRetryMs);
        EXPECT_GT(acc["pendingChanges"].get<int>(), 0);
        // In the stale case the load had already offered revision 4, yet 3 stays: the revision
        // moves on after an accepted save, not after a load.
        EXPECT_EQ(acc["revision"], 3);
        // Play goes on with everything it had.
        EXPECT_EQ(coinsManager::coins(), 14);
        EXPECT_EQ(comm_datasaver::Store("level_stars", true).levels().size(), 2u);
        // The next automatic try waits its turn, and waits longer after another failure.
        wait(account::kFirstRetryMs - 100);
        EXPECT_EQ(dump()["account"]["lastSync"], acc["lastSync"]);
        // A sync asked for by hand does not wait for the delay, but its failure still counts and
        // doubles it.
        acc = sync();
        EXPECT_EQ(acc["retryInMs"], 2 * account::kFirstRetryMs);
        EXPECT_EQ(acc["id"], "acc1");
        EXPECT_EQ(eng::readFile(eng::joinPath(docs, "account"))->find("r:test") != std::string::npos, true);
        // Once the server answers, it syncs.
        if (server) {
            // The handler changes under the running game, without a restart: one good save takes
            // the revision from 3 to 5 and clears the delay.
            server->setHandler([](const ReceivedRequest& r) { return progress(r, true); });
            acc = sync();
            EXPECT_EQ(acc["state"], "synced");
            EXPECT_EQ(acc["revision"], 5);
            EXPECT_EQ(acc["retryInMs"], 0);
            EXPECT_EQ(acc["pendingChanges"], 0);
        }
        stop();
    }
}

TEST_F(SyncFailuresTest, TheSessionTokenIsInNoLogLineDumpOrWorldReadableFile) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{500, {}, "x"}; });
    eng::LogCapture log;
    startWith(server.url("/parse/"));
    sync();
    EXPECT_EQ(dump().dump().find("r:test"), std::string::npos);
    // With no lines captured the loop below would pass without checking anything.
    ASSERT_FALSE(log.lines().empty());
    for (auto& l : log.lines()) EXPECT_EQ(l.find("r:test"), std::string::npos) << l;
    // The request carried it, as the backend needs it.
    ASSERT_GT(server.requestCount(), 0);
    // Shows that the token was really in use during the sync, which gives the searches above their
    // meaning.
    EXPECT_EQ(server.requests()[0].header("X-Parse-Session-Token"), "r:test");
    struct stat st {};
    ASSERT_EQ(::stat(eng::joinPath(docs, "account").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner and nothing
    // to group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SyncFailuresTest, AMergeTooLargeForItsStoreLeavesTheStoreAsItWas) {
    // Day 3 arrives as a string of 2 << 20 = 2097152 characters, valid JSON that the merge has to
    // turn down by size.
    const std::string huge =
        json({{"result",
               {{"revision", 4},
                {"data", {{"seasons", {{"default", {{"level_stars", {{"3", std::string(2u << 20, 'x')}}}}}}}}}}}})
            .dump();
    LocalHttpServer server([&huge](const ReceivedRequest& r) {
        if (r.target.find("progressLoad") != std::string::npos) return Reply{200, {}, huge};
        return progress(r, true);
    });
    startWith(server.url("/parse/"));
    comm_datasaver::Store stars("level_stars", true);
    stars.set(1, 3);
    comm_datasaver::reloadAll();
    sync();
    // Opened anew after the sync: day 1 is there, day 3 is not, and the store is neither locked
    // nor set aside as unreadable.
    comm_datasaver::Store after("level_stars", true);
    EXPECT_FALSE(after.locked());
    EXPECT_EQ(after.levels(), (std::map<int, json>{{1, 3}}));
    EXPECT_FALSE(std::filesystem::exists(eng::joinPath(docs, "level_stars.unreadable")));
}
