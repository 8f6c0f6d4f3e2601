/*
 * Runs the Firebase configuration client against a local server that speaks the fetch protocol.
 * serve() writes the address and key into the build settings, after which init() and refresh()
 * send the request and settle() waits for the answer. Several tests change the answer between two
 * refreshes and move the clock past the cache period, since a refresh inside that period sends
 * nothing. The values must outlive restarts and bad answers, and they disappear on an explicit
 * EMPTY_CONFIG.
 */
#include <gtest/gtest.h>
#include "remote_env.h"
#include "settings/app_settings.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;
namespace fb = comm_firebase_config;

namespace {

class FirebaseTest : public RemoteTest {
protected:
    // A server of the fetch protocol: answers with `answer` and keeps the request bodies.
    void serve(const LocalHttpServer& server) {
        // The path comes back as the request's target, where the protocol test compares it.
        build_settings::set("/firebase/fetchUrl", server.url("/v1/projects/p/namespaces/firebase:fetch"));
        build_settings::set("/firebase/apiKey", "api-key-1");
    }
    // The status can be changed so that an error answer may still carry a JSON body.
    static Reply answer(const json& body, int status = 200) {
        return Reply{status, {{"Content-Type", "application/json"}}, body.dump()};
    }
};

TEST(FirebaseValues, ServiceTextsReadAsJsonWithBareWordsKept) {
    struct Case {
        std::string text;
        json expected;
    };
    const json def = "DEF";
    // Text that is JSON gives its value and a plain word gives itself. Null, blank text and a
    // value that breaks off give the default. The near misses differ: "nul" is kept as a word,
    // while "truex" gives the default.
    const std::vector<Case> cases = {
        {"firebase", "firebase"},  // a bare word
        {"parse", "parse"},
        {"nul", "nul"},
        {"null", def},
        {"", def},
        {"   ", def},
        {"\"firebase\"", "firebase"},
        {"12", 12},
        {"3.5", 3.5},
        {"false", false},
        {"[\"admob\",\"maddict\"]", json::array({"admob", "maddict"})},
        {"{\"a\":1}", json{{"a", 1}}},
        {"[1,2", def},  // began a value and broke off
        {"\"open", def},
        {"truex", def},
        {"-", def},
    };
    for (const Case& c : cases) EXPECT_EQ(fb::decodeValue(c.text, def), c.expected) << "'" << c.text << "'";
}

TEST_F(FirebaseTest, FetchProtocolRequestAndAnswerStatesAcrossRestarts) {
    json next = {{"state", "UPDATE"},
                 {"entries", {{"configSrc", "parse"}, {"starsForPrize", "60"}, {"ParseTTL", "1"}}}};
    // The handler holds `next` by reference, so assigning to it later changes what the server
    // answers from then on.
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return answer(next); });
    serve(server);
    fb::init();
    fb::refresh();
    settle();
    ASSERT_EQ(server.requestCount(), 1);
    auto req = server.requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/v1/projects/p/namespaces/firebase:fetch");
    EXPECT_EQ(req.header("X-Goog-Api-Key"), "api-key-1");
    json body = json::parse(req.body);
    std::string instance = body.value("appInstanceId", "");
    EXPECT_EQ(instance.size(), 32u);
    EXPECT_EQ(body["appId"], build_settings::text("/firebase/appId/android"));
    EXPECT_EQ(body["appVersion"], "2.1");
    // The entry arrived as the text "60" and is read as a number.
    EXPECT_EQ(fb::getVal("starsForPrize", 90), 60);
    EXPECT_EQ(fb::getVal("configSrc", "firebase"), "parse");
    // The completion stored the Firebase source name.
    EXPECT_EQ(app_settings::getString(app_settings::configSrc), "parse");

    // Kept across a restart; within the cache expiry (ParseTTL 1 hour) no request is made.
    restart();
    fb::init();
    EXPECT_EQ(fb::getVal("starsForPrize", 90), 60);
    // 0.9 of the one hour set by ParseTTL, so the refresh ends as "cached" and the server sees
    // nothing.
    advanceHours(0.9);
    fb::refresh();
    settle();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(fb::dump()["lastFetch"], "cached");

    // Past it: NO_CHANGE keeps the values, and the same instance id is sent.
    advanceHours(0.2);
    next = {{"state", "NO_CHANGE"}};
    fb::refresh();
    settle();
    ASSERT_EQ(server.requestCount(), 2);
    // The instance id was created before the restart, so it has to be stored along with the
    // values.
    EXPECT_EQ(json::parse(server.requests()[1].body)["appInstanceId"], instance);
    EXPECT_EQ(fb::getVal("starsForPrize", 90), 60);

    // EMPTY_CONFIG: nothing is set any more.
    advanceHours(2);
    next = {{"state", "EMPTY_CONFIG"}};
    fb::refresh();
    settle();
    // The earlier 60 is dropped, and the caller's default of 90 shows again.
    EXPECT_EQ(fb::getVal("starsForPrize", 90), 90);
}

TEST_F(FirebaseTest, BadAnswersKeepTheValues) {
    const std::vector<Reply> bad = {
        answer({{"error", {{"code", 400}}}}, 400),
        Reply{500, {}, "<html/>"},
        Reply{200, {}, "{not json"},
        answer({{"entries", {{"a", "1"}}}}),                 // no state
        answer({{"state", "UPDATE"}, {"entries", "oops"}}),  // entries not an object
        answer({{"state", "SOMETHING_ELSE"}}),
        Reply{200, {}, "", true},  // hangs
        // A value that is no text is kept as its JSON text: nested this deep that would recurse.
        Reply{200,
              {},
              R"({"state":"UPDATE","entries":{"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}}"},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        restart();
        Reply first = answer({{"state", "UPDATE"}, {"entries", {{"starsForPrize", "70"}}}});
        // The server reads this variable through a reference: it gives the good answer first and
        // the bad one once it is replaced below.
        Reply current = first;
        LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return current; });
        serve(server);
        fb::init();
        fb::refresh();
        settle();
        current = bad[i];
        // Moves past the cache period; otherwise the second refresh would send nothing and the bad
        // answer would not be tried.
        advanceHours(5);
        fb::refresh();
        settle();
        // Two requests prove that the bad answer was really fetched, so the 70 below survived it.
        EXPECT_EQ(server.requestCount(), 2) << i;
        EXPECT_EQ(fb::getVal("starsForPrize", 90), 70) << i;
        EXPECT_NE(fb::dump()["lastFetch"], "ok") << i;
    }
}

TEST_F(FirebaseTest, AFailedCompletionCountsOnAndroidOnly) {
    struct Case {
        const char* device;
        std::string storedAfter;
    };
    // A failed fetch on Android still completes: it stores "firebase" as the source and calls the
    // callback once. On the iPhone the stored "farse" stays and the callback is not called.
    for (const Case& c : {Case{"android", "firebase"}, Case{"iphone8", "farse"}}) {
        useDevice(*eng::findDeviceProfile(c.device));
        // Starts from a different source name, so that an overwrite can be seen.
        app_settings::set(app_settings::configSrc, "farse");
        int updates = 0;
        fb::setAfterCompletion([&] { ++updates; });
        // Nothing listens on this port, so the fetch fails without any HTTP answer.
        build_settings::set("/firebase/fetchUrl",
                            "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/fetch");
        fb::init();
        fb::refresh();
        settle();
        EXPECT_EQ(app_settings::getString(app_settings::configSrc), c.storedAfter) << c.device;
        EXPECT_EQ(updates, c.storedAfter == "firebase" ? 1 : 0) << c.device;
    }
}

}  // namespace
