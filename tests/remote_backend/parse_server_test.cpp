// The backend source and the record operations against the real Parse Server that CTest starts.
#include <gtest/gtest.h>
#include <random>
#include "../remote/remote_env.h"
#include "../support/backend_env.h"
#include "events/comm_eventRecorder.h"
#include "settings/app_settings.h"

using nlohmann::json;
namespace pmw = parse_mod_wrapper;
namespace cfg = app_configuration;

namespace {

// The server is shared and keeps its data between tests, so a test must put back what it changes
// or work under an id of its own.
class ParseServerTest : public RemoteTest {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();

    void SetUp() override {
        RemoteTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test starts without a
        // server to talk to.
        ASSERT_TRUE(env.ok()) << env.why;
        // Must come after the base SetUp(), which sets the shorter limit of 1500 ms.
        remote_http::setTimeoutMs(20000);
    }

    void connect() { pmw::init(env.parseUrl, env.appId, env.restKey); }

    // A request with the master key, behind the game's back.
    json master(const std::string& method, const std::string& path, const json& body = nullptr) {
        eng::net::Request req;
        req.method = method;
        req.url = env.parseUrl + path;
        req.headers.add("X-Parse-Application-Id", env.appId);
        req.headers.add("X-Parse-Master-Key", env.masterKey);
        req.headers.add("Content-Type", "application/json");
        // A null body, the default, sends none, so a GET goes out without one.
        if (!body.is_null()) req.body = body.dump();
        json out;
        http.send(req, [&](const eng::net::Response& r) {
            EXPECT_TRUE(r.ok) << method << " " << path << ": " << r.error;
            // With exceptions off, a body that is not JSON becomes a discarded value instead of
            // throwing inside the callback.
            out = json::parse(r.body, nullptr, false);
        });
        // The callback writes into the local out, so the wait has to come before the return. The
        // client is the one the game uses, so its pending requests are waited for too.
        EXPECT_TRUE(http.waitAll(20000));
        return out;
    }

    static std::string encode(const std::string& s) {
        std::string out;
        // The unsigned type matters for Arabic bytes: a negative char is outside what isalnum
        // accepts and would print as more than two hex digits.
        for (unsigned char c : s) {
            if (std::isalnum(c)) out += char(c);
            else {
                // Room for the percent sign, two digits and the closing zero: an opening brace
                // becomes %7B.
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
        return out;
    }
    json recordsWithId(const std::string& id) {
        // The query is a JSON object in the URL, so its braces and quotes must be encoded. An
        // answer without results yields null, whose size is 0, and the callers' count checks then
        // fail.
        return master("GET", "classes/Prize2?where=" + encode(json{{"ID", id}}.dump()))["results"];
    }
    static std::string uniqueId() {
        // Records of earlier runs may still be on the server; a random id keeps them out of this
        // run's counts.
        std::random_device rd;
        return "test-" + std::to_string(rd()) + std::to_string(rd());
    }

    struct Result {
        // called tells an operation that reported failure from one whose handler never ran.
        bool called = false, success = false;
        std::optional<json> body;
        std::optional<pmw::Details> details;
    };
    Result run(const std::function<void(pmw::ResultHandler)>& op) {
        Result r;
        op([&](bool s, const std::optional<json>& b, const std::optional<pmw::Details>& d) {
            r.called = true;
            r.success = s;
            r.body = b;
            r.details = d;
        });
        // The handler fills r by reference, so it must have run before r is returned.
        settle();
        EXPECT_TRUE(r.called);
        return r;
    }
};

TEST_F(ParseServerTest, ConfigIsReadThroughTheBackendSourceWithBothPlatformPrefixes) {
    // Read before anything is changed, as the state the end of the test has to restore.
    json before = master("GET", "config")["params"];
    ASSERT_TRUE(before.is_object());
    // Three different values show which key was read: 33 would mean that the platform's prefix was
    // ignored.
    master("PUT", "config", {{"params", {{"nasmaAnd_testSpan", 31}, {"nasmaIos_testSpan", 32}, {"testSpan", 33}}}});
    struct Case {
        const char* device;
        int span;
    };
    for (const Case& c : {Case{"android", 31}, Case{"iphone8", 32}}) {
        useDevice(*eng::findDeviceProfile(c.device));
        connect();
        pmw::refresh();
        settle();
        EXPECT_EQ(pmw::dump()["lastFetch"], "ok") << c.device;
        EXPECT_EQ(pmw::getVal("testSpan", 0), c.span) << c.device;
        EXPECT_TRUE(comm_eventRecorder::hasOccured(pmw::kRefreshMark));
        comm_eventRecorder::recorder();
        // Without this the mark left by the first device would satisfy the check for the second.
        // useDevice() reloads the stores at the start of the next pass.
        std::filesystem::remove(docPath("EventRecorder"));
    }
    // The checks in the loop are EXPECTs, so a wrong value does not skip this step. The Delete
    // operation removes the key itself; a null value would not bring back the earlier object.
    master("PUT", "config",
           {{"params",
             {{"nasmaAnd_testSpan", {{"__op", "Delete"}}},
              {"nasmaIos_testSpan", {{"__op", "Delete"}}},
              {"testSpan", {{"__op", "Delete"}}}}}});
    EXPECT_EQ(master("GET", "config")["params"], before) << "the shared config was not put back";
}

TEST_F(ParseServerTest, TheWalkOfSourcesReachesTheSeededConfigOnAnOldAndroid) {
    build_settings::set("/parse/serverUrl", env.parseUrl);
    build_settings::set("/parse/appId/android", env.appId);
    build_settings::set("/parse/restKey", env.restKey);
    // Names a file that does not exist, so the value checked below cannot have come from the
    // configuration file.
    build_settings::set("/links/farseBase", env.staticUrl + "no-such-file-");
    comm_firebase_config::setPlayServicesVersion(0);
    comm_remoteConfSetup::run();
    settle();
    EXPECT_EQ(cfg::activeSourceKind(), "parse");
    json seeded = master("GET", "config")["params"];
    // Without the key, the lookup below would give null and the comparison would say nothing about
    // a seeded value.
    ASSERT_TRUE(seeded.contains("ramadanStart"));
    EXPECT_EQ(cfg::get(cfg::ramadanStart), seeded["ramadanStart"]);
}

TEST_F(ParseServerTest, ARecordIsCreatedOnceUpdatedUnderItsIdAndAParseErrorReachesTheCaller) {
    connect();
    // Registrations are an account's: an anonymous one signs up first.
    Result account = run([&](auto h) {
        // A new id makes a new account; an id already known to the server would log in to the
        // existing one.
        pmw::requestAs("", "POST", "/users", {{"authData", {{"anonymous", {{"id", uniqueId()}}}}}}, h);
    });
    ASSERT_TRUE(account.body && account.body->contains("sessionToken")) << account.body.value_or(json()).dump();
    // From here on requests go out as this account, which the listing further down relies on.
    pmw::setSessionToken((*account.body)["sessionToken"]);
    std::string id = uniqueId();
    json record = {
        {"name", "سارة Sara"}, {"country", "الأردن"}, {"email", "sara@example.com"}, {"insta", "sara_j"}, {"ID", id},
        {"stars", 90}};
    Result created = run([&](auto h) { pmw::sendObject("Prize2", record, h); });
    ASSERT_TRUE(created.success);
    ASSERT_TRUE(created.body && created.body->contains("objectId")) << created.body.value_or(json()).dump();
    std::string objectId = (*created.body)["objectId"];
    json stored = recordsWithId(id);
    // Exactly one record under the id: the baseline for the update and for the refused write.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"], "سارة Sara");
    EXPECT_EQ(stored[0]["stars"], 90);

    Result updated = run([&](auto h) { pmw::updateObject("Prize2", objectId, {{"stars", 95}}, h); });
    EXPECT_TRUE(updated.success);
    EXPECT_FALSE(updated.details->isError);
    stored = recordsWithId(id);
    // Still one record with the same objectId, so the update changed it in place and did not add a
    // second.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["objectId"], objectId);
    EXPECT_EQ(stored[0]["stars"], 95);

    // A field of the wrong type: Parse answers an error; the caller sees it with success set.
    Result refused = run([&](auto h) { pmw::sendObject("Prize2", {{"ID", id}, {"stars", "many"}}, h); });
    // success says that an answer came back, not that the write was accepted. A caller has to look
    // at isError, or at the code in the body, to see the refusal.
    EXPECT_TRUE(refused.success);
    ASSERT_TRUE(refused.body);
    EXPECT_TRUE(refused.body->contains("code")) << refused.body->dump();
    EXPECT_FALSE(refused.body->contains("objectId"));
    EXPECT_TRUE(refused.details->isError);
    // The refused record carried the same id, so had it been stored the count would be 2.
    EXPECT_EQ(recordsWithId(id).size(), 1u);

    // The account lists its own record and no other; the game's keys alone list nothing.
    Result mine = run([&](auto h) { pmw::request("GET", "/classes/Prize2", nullptr, h); });
    ASSERT_TRUE(mine.body && mine.body->contains("results")) << mine.body.value_or(json()).dump();
    ASSERT_EQ((*mine.body)["results"].size(), 1u);
    EXPECT_EQ((*mine.body)["results"][0]["objectId"], objectId);
    pmw::setSessionToken("");
    Result listed = run([&](auto h) { pmw::request("GET", "/classes/Prize2", nullptr, h); });
    EXPECT_TRUE(listed.success);
    // Holds for a missing body as well as for an error body; only a list of results fails it.
    EXPECT_FALSE(listed.body && listed.body->contains("results")) << listed.body.value_or(json()).dump();
}

}  // namespace
