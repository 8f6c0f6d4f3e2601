/*
 * Covers the Parse client in its two roles: fetching configuration params into a scrambled cache
 * file, and creating or updating records. For configuration, connect() sets the address and keys,
 * refresh() fetches when the cache is too old, and getVal() reads the cached params, preferring a
 * key prefixed for the platform. For records, the outcome arrives in a result handler, which a
 * Result object captures for later checks. settle() has to run before a network outcome is
 * checked, and restart() drops what a run holds in memory while the stored files remain.
 */
#include <gtest/gtest.h>
#include "events/comm_eventRecorder.h"
#include "remote_env.h"
#include "storage/base64.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;
namespace pmw = parse_mod_wrapper;

namespace {

Reply jsonReply(int status, const json& body) {
    return Reply{status, {{"Content-Type", "application/json"}}, body.dump()};
}

// What the last result handler got.
struct Result {
    // `called` separates a handler that has not run yet from one that ran and reported failure.
    bool called = false, success = false;
    std::optional<json> body;
    std::optional<pmw::Details> details;
    // The returned function writes through `this`, so the Result must stay alive and in place
    // until the request has been settled.
    pmw::ResultHandler handler() {
        return [this](bool s, const std::optional<json>& b, const std::optional<pmw::Details>& d) {
            called = true;
            success = s;
            body = b;
            details = d;
        };
    }
};

class ParseTest : public RemoteTest {
protected:
    // The base address ends in a slash and the client appends to it: "config" gives /parse/config.
    void connect(const LocalHttpServer& server) { pmw::init(server.url("/parse/"), "app-id-1", "rest-key-1"); }
    // Gives null when the file cannot be unscrambled and a discarded value when the text is not
    // JSON; neither case throws.
    json cacheFile() const {
        auto plain = base64::decodeEncrypt(readDoc(pmw::kCacheFile));
        return plain ? json::parse(*plain, nullptr, false) : json();
    }
};

TEST_F(ParseTest, PrefixedKeyWinsOnItsPlatformAndFalseAndNullReadAsStored) {
    // For adsFsSpanSec Android reads 30 and the iPhone 45, both ahead of the plain 200. The
    // tellNoPrize2 entry has no prefixed form, so both platforms use the plain one.
    json params = {{"nasmaAnd_adsFsSpanSec", 30}, {"nasmaIos_adsFsSpanSec", 45},       {"adsFsSpanSec", 200},
                   {"tellNoPrize2", false},       {"nasmaAnd_starsForPrize", nullptr}, {"starsForPrize", 60}};
    struct Case {
        const char* device;
        json span;
    };
    for (const Case& c : {Case{"android", 30}, Case{"iphone8", 45}}) {
        useDevice(*eng::findDeviceProfile(c.device));
        writeDoc(pmw::kCacheFile, base64::encodeEncrypt(params.dump()));
        EXPECT_EQ(pmw::getVal("adsFsSpanSec", 120), c.span) << c.device;
        // A stored false is a real value here and beats the default of true.
        EXPECT_EQ(pmw::getVal("tellNoPrize2", true), false) << c.device;
        EXPECT_EQ(pmw::getVal("starsForPrize", 90), 60) << c.device;  // a null prefixed value falls through
        EXPECT_EQ(pmw::getVal("absent", "def"), "def") << c.device;
    }
    // Only the plain key: both platforms read it.
    writeDoc(pmw::kCacheFile, base64::encodeEncrypt(json{{"adsFsSpanSec", 200}}.dump()));
    // The params read in the loop may still be in memory; a new run has to read the rewritten
    // file.
    restart();
    EXPECT_EQ(pmw::getVal("adsFsSpanSec", 120), 200);
}

TEST_F(ParseTest, FetchSendsTheBackendHeadersAndCachesTheParamsScrambled) {
    LocalHttpServer server([](const testsupport::ReceivedRequest&) {
        return jsonReply(200, {{"params", {{"ramadanStart", "1 March 2025 00:00:01"}, {"ParseTTL", 2}}}});
    });
    connect(server);
    pmw::refresh();
    settle();
    ASSERT_EQ(server.requestCount(), 1);
    auto req = server.requests()[0];
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.target, "/parse/config");
    EXPECT_EQ(req.header("X-Parse-Application-Id"), "app-id-1");
    EXPECT_EQ(req.header("X-Parse-REST-API-Key"), "rest-key-1");
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.header("Accept"), "application/json");
    EXPECT_EQ(pmw::getVal("ramadanStart", ""), "1 March 2025 00:00:01");
    // ParseTTL is at the top level: the cache keeps the content of "params" without the wrapper
    // around it.
    EXPECT_EQ(cacheFile()["ParseTTL"], 2);
    EXPECT_TRUE(comm_eventRecorder::hasOccured(pmw::kRefreshMark));

    // The cache's own ParseTTL (2 hours) sets the period, across a restart.
    restart();
    connect(server);
    // 1.9 hours is below the ParseTTL of 2, so no request goes out; the 0.1 added later reaches 2
    // and brings the second one.
    advanceHours(1.9);
    pmw::refresh();
    settle();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(pmw::getVal("ramadanStart", ""), "1 March 2025 00:00:01");  // read back from the file
    advanceHours(0.1);
    pmw::refresh();
    settle();
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(ParseTest, DamagedOrMissingAnswersNeverReplaceTheCache) {
    const json good = {{"adsFsSpanSec", 77}};
    struct Case {
        const char* what;
        Reply reply;
    };
    // The cases fail at different stages. Some have an error status or do not parse, and one has
    // params of the wrong type. The cut answer's text is complete JSON by itself, so the content
    // alone would not give it away. The last body is well-formed too, but its 5 << 20 = 5,242,880
    // letters exceed the size limit.
    const std::vector<Case> cases = {
        {"500 page", Reply{500, {{"Content-Type", "text/html"}}, "<html>oops</html>"}},
        {"Parse error", jsonReply(403, {{"code", 1}, {"error", "unauthorized"}})},
        {"params not an object", jsonReply(200, {{"params", json::array({1, 2})}})},
        {"not JSON", Reply{200, {}, "{\"params\":{"}},
        {"cut answer", Reply{200, {}, R"({"params":{}})", false, 400}},
        {"hangs", Reply{200, {}, "", true}},
        // Writing such params back to the cache would recurse once per level.
        {"nested 100,000 deep",
         Reply{200, {}, R"({"params":{"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}}"}},
        {"over 4 MB", Reply{200, {}, R"({"params":{"a":")" + std::string(5 << 20, 'x') + "\"}}"}},
    };
    for (const Case& c : cases) {
        writeDoc(pmw::kCacheFile, base64::encodeEncrypt(good.dump()));
        // The comparison is made on the scrambled text, so even rewriting the same params in
        // another form would show.
        std::string before = readDoc(pmw::kCacheFile);
        restart();
        comm_eventRecorder::recorder();
        LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return c.reply; });
        connect(server);
        pmw::refresh();
        settle();
        // One request shows that the reply was really fetched and then turned down, not skipped
        // because of the cache.
        EXPECT_EQ(server.requestCount(), 1) << c.what;
        EXPECT_EQ(readDoc(pmw::kCacheFile), before) << c.what;
        // The cached 77 is still served after the failure, so a bad answer costs the player no
        // settings.
        EXPECT_EQ(pmw::getVal("adsFsSpanSec", 120), 77) << c.what;
        EXPECT_FALSE(comm_eventRecorder::hasOccured(pmw::kRefreshMark)) << c.what;
        EXPECT_NE(pmw::dump()["lastFetch"], "ok") << c.what;
    }
    // Nothing listening.
    restart();
    pmw::init("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/parse/", "a", "k");
    pmw::refresh();
    settle();
    // The cache left by the last case is still there, so the value holds with no server at all.
    EXPECT_EQ(pmw::getVal("adsFsSpanSec", 120), 77);
    EXPECT_EQ(pmw::dump()["lastFetch"], "network error");
}

TEST_F(ParseTest, ACorruptCacheFileReadsAsEmpty) {
    // Text that cannot be unscrambled counts as no params, so the default is returned.
    writeDoc(pmw::kCacheFile, "not scrambled base64 !!");
    EXPECT_EQ(pmw::getVal("adsFsSpanSec", 120), 120);
}

TEST_F(ParseTest, RecordsAreCreatedAndUpdatedAndParseErrorsReachTheCaller) {
    // Plays three backend answers, chosen by the request: a POST creates a record, a target
    // containing "missing" is refused with Parse's code 101, and anything else is a successful
    // update.
    LocalHttpServer server([](const testsupport::ReceivedRequest& r) {
        if (r.method == "POST")
            return jsonReply(201, {{"objectId", "abc123XYZ0"}, {"createdAt", "2026-01-01T00:00:00Z"}});
        if (r.target.find("missing") != std::string::npos)
            return jsonReply(404, {{"code", 101}, {"error", "Object not found."}});
        return jsonReply(200, {{"updatedAt", "2026-01-02T00:00:00Z"}});
    });
    connect(server);
    json record = {{"name", "سارة Sara"}, {"stars", 90}};
    // Declared ahead of the calls because the handlers keep pointers to them until settle() has
    // run.
    Result created, updated, refused;
    pmw::sendObject("Prize2", record, created.handler());
    settle();
    ASSERT_TRUE(created.called);
    EXPECT_TRUE(created.success);
    EXPECT_EQ(created.body->value("objectId", ""), "abc123XYZ0");
    EXPECT_EQ(created.details->status, 201);
    EXPECT_FALSE(created.details->isError);
    auto post = server.requests()[0];
    EXPECT_EQ(post.target, "/parse/classes/Prize2");
    // The record is sent as it is, with no field added or changed.
    EXPECT_EQ(json::parse(post.body), record);
    // The length has to count bytes: the Arabic letters in the name take two each in UTF-8, so a
    // count of characters would be too small.
    EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
    EXPECT_EQ(post.header("X-Parse-REST-API-Key"), "rest-key-1");

    pmw::updateObject("Prize2", "abc123XYZ0", {{"stars", 95}}, updated.handler());
    // Both updates are under way before the one settle(), and each has its own Result, so their
    // answers cannot be mixed up.
    pmw::updateObject("Prize2", "missing", {{"stars", 95}}, refused.handler());
    settle();
    EXPECT_EQ(server.requests()[1].method, "PUT");
    EXPECT_EQ(server.requests()[1].target, "/parse/classes/Prize2/abc123XYZ0");
    EXPECT_TRUE(updated.success);
    // A Parse error: success set, the error body, no objectId.
    EXPECT_TRUE(refused.success);
    EXPECT_EQ(refused.body->value("code", 0), 101);
    EXPECT_FALSE(refused.body->contains("objectId"));
    // `success` says that the backend answered; whether it accepted the record has to be read from
    // isError or from the body.
    EXPECT_TRUE(refused.details->isError);
    EXPECT_EQ(refused.details->status, 404);
}

TEST_F(ParseTest, NetworkFailureAndUnsafeIdsGiveAFailedResult) {
    pmw::init("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/parse/", "a", "k");
    Result down;
    pmw::sendObject("Prize2", {{"name", "x"}}, down.handler());
    settle();
    ASSERT_TRUE(down.called);
    EXPECT_FALSE(down.success);
    // Even without an answer the handler gets a body, one made by the client. The details stay
    // empty because there was no HTTP status to report.
    EXPECT_EQ(*down.body, json({{"error", "network error"}}));
    EXPECT_FALSE(down.details);

    restart();
    LocalHttpServer server([](const testsupport::ReceivedRequest&) { return jsonReply(200, json::object()); });
    connect(server);
    // The id becomes part of the request path, so these would change its meaning: "a/b" adds a
    // path segment, "x?where=1" starts a query, and an empty id names no record.
    for (const char* id : {"../../users", "a/b", "x?where=1", ""}) {
        Result r;
        pmw::updateObject("Prize2", id, {{"stars", 1}}, r.handler());
        // Checked before any settle(): a refused id calls the handler before updateObject returns.
        EXPECT_TRUE(r.called) << id;
        EXPECT_FALSE(r.success) << id;
    }
    // Gives a request that was sent after all the time to arrive, so that the zero below means
    // something.
    settle();
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
