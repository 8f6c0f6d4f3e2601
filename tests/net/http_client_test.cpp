/*
 * Checks the HTTP client against a small server started inside the test process, so that real
 * requests cross the loopback interface. A test gives the server a handler that builds the reply,
 * sends through an HttpClient and then drives it with waitAll or poll on its own thread, because
 * completions are delivered only inside those calls. The callbacks copy the response into locals
 * of the test, which are read after the drive has returned. Download tests add a temporary folder
 * and compare its file names and contents afterwards. The header container is tested on its own,
 * without a server.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include "../support/local_http_server.h"
#include "engine/core/source_dir.h"
#include "engine/net/http_client.h"

using eng::net::Headers;
using eng::net::HttpClient;
using eng::net::Request;
using eng::net::Response;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;
namespace fs = std::filesystem;

namespace {

// Returns what the server received, so one comparison of the body covers method, target and
// payload. The separating spaces are unconditional: a GET of /first without a body gives "GET
// /first " with a trailing space. The mixed-case and repeated header names give the lookup tests
// something to fold and to choose between.
Reply echo(const ReceivedRequest& r) {
    Reply reply;
    reply.status = 201;
    reply.headers = {{"X-Method", r.method}, {"content-TYPE", "text/plain"}, {"X-Twice", "one"}, {"x-twice", "two"}};
    reply.body = r.method + " " + r.target + " " + r.body;
    return reply;
}

// A folder that lives as long as the object. The process id keeps parallel test runs apart and the
// object's address keeps two live instances in one process apart.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("nasma-net-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Sorted because directory_iterator gives no fixed order, so callers can compare with a
    // literal list.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Reads in binary so that line endings and compressed bytes arrive unchanged. A file that cannot
// be opened yields an empty string, not an exception.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Headers, LookupIgnoresCaseAndSetReplacesAll) {
    Headers h{{"Content-Type", "a"}, {"DATE", "d"}};
    // Adding keeps the earlier entry, so there are now three: "a", "d" and "b". A lookup answers
    // with the first match, hence "a" below.
    h.add("content-type", "b");
    EXPECT_EQ(h.get("content-type"), "a");
    EXPECT_EQ(h.get("date"), "d");
    // A name must match over its whole length; a prefix of DATE finds nothing.
    EXPECT_FALSE(h.get("Dat").has_value());
    h.set("CONTENT-TYPE", "c");
    // Three entries became two: set dropped both content types, whatever their case, and left one
    // holding "c" beside DATE.
    EXPECT_EQ(h.size(), 2u);
    EXPECT_EQ(h.get("Content-Type"), "c");
}

TEST(HttpClient, MethodsBodiesAndHeadersTravelBothWays) {
    LocalHttpServer server(echo);
    HttpClient client;
    struct Case {
        std::string method;
        std::string sentBody;
        std::string wantBody;
    } cases[] = {
        {"GET", "", "GET /path?q=1 "},
        {"POST", R"({"a":1})", R"(POST /path?q=1 {"a":1})"},
        {"PUT", R"({"b":[true]})", R"(PUT /path?q=1 {"b":[true]})"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Fresh for each case, so an answer from the previous method cannot satisfy the checks of
        // this one.
        std::optional<Response> got;
        Headers extra{{"X-Parse-Application-Id", "app"}};
        auto done = [&](const Response& r) { got = r; };
        if (c.method == "GET") client.get(server.url("/path?q=1"), done, extra);
        else if (c.method == "POST")
            client.postJson(server.url("/path?q=1"), nlohmann::json::parse(c.sentBody), done, extra);
        else client.putJson(server.url("/path?q=1"), nlohmann::json::parse(c.sentBody), done, extra);
        ASSERT_TRUE(client.waitAll(5000));
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->ok);
        EXPECT_EQ(got->status, 201);
        EXPECT_EQ(got->body, c.wantBody);
        EXPECT_EQ(got->headers.get("x-method"), c.method);
        EXPECT_EQ(got->headers.get("Content-Type"), "text/plain");
        // The server sent "one" and "two" under names that differ in case; the first one wins.
        EXPECT_EQ(got->headers.get("X-TWICE"), "one");
        auto seen = server.requests().back();
        EXPECT_EQ(seen.header("x-parse-application-id"), "app");
        // The GET carries no JSON, so its content type is left unchecked.
        if (c.method != "GET") {
            EXPECT_EQ(seen.header("Content-Type"), "application/json");
        }
    }
}

TEST(HttpClient, ErrorStatusIsAnAnswerButRefusedAndBadUrlAreNot) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{404, {{"Date", "x"}}, "gone"}; });
    HttpClient client;
    std::vector<Response> got;
    auto done = [&](const Response& r) { got.push_back(r); };
    client.get(server.url("/missing"), done);
    client.get("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/", done);
    client.get("ftp://127.0.0.1/file", done);
    ASSERT_TRUE(client.waitAll(5000));
    ASSERT_EQ(got.size(), 3u);
    // The three answers may complete in any order. Sorting by status, highest first, puts the 404
    // at index 0 and the two failures, both with status 0, behind it. Those two stay
    // interchangeable, so the loop below asks the same of both.
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.status > b.status; });
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].status, 404);
    EXPECT_EQ(got[0].body, "gone");
    EXPECT_EQ(got[0].headers.get("date"), "x");
    for (int i : {1, 2}) {
        EXPECT_FALSE(got[i].ok);
        EXPECT_EQ(got[i].status, 0);
        EXPECT_FALSE(got[i].error.empty());
        EXPECT_EQ(got[i].headers.size(), 0u);
    }
}

TEST(HttpClient, CompletionsArriveOnlyInsidePollOnTheCallingThread) {
    LocalHttpServer server(echo);
    HttpClient client;
    int calls = 0;
    std::thread::id where;
    // This address fails without any network traffic, which makes it the likeliest to call back
    // too early, from inside get itself.
    client.get("ftp://nowhere/", [&](const Response&) {
        ++calls;
        where = std::this_thread::get_id();
    });
    client.get(server.url(), [&](const Response&) { ++calls; });
    EXPECT_EQ(calls, 0);
    // The request that is already bound to fail still counts until its completion has been
    // delivered.
    EXPECT_EQ(client.outstanding(), 2);
    // Give the server time to answer; without poll() nothing is delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(client.waitAll(5000));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(client.outstanding(), 0);
}

TEST(HttpClient, CallbackMaySendTheNextRequest) {
    LocalHttpServer server(echo);
    HttpClient client;
    std::vector<std::string> bodies;
    client.get(server.url("/first"), [&](const Response& r) {
        bodies.push_back(r.body);
        // Sent from inside a completion, while waitAll is running. waitAll has to count this new
        // request as well, or it would return with one body.
        client.get(server.url("/second"), [&](const Response& r2) { bodies.push_back(r2.body); });
    });
    ASSERT_TRUE(client.waitAll(5000));
    EXPECT_EQ(bodies, (std::vector<std::string>{"GET /first ", "GET /second "}));
}

TEST(HttpClient, TotalTimeoutEndsASilentServer) {
    LocalHttpServer server([](const ReceivedRequest&) {
        Reply r;
        r.hang = true;
        return r;
    });
    HttpClient client;
    std::optional<Response> got;
    Request req;
    req.url = server.url();
    // Far shorter than the wait below, so it is the request's own limit that ends it and waitAll
    // still returns true.
    req.timeoutMs = 200;
    client.send(req, [&](const Response& r) { got = r; });
    ASSERT_TRUE(client.waitAll(5000));
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(got->timedOut);
    // The request did reach the server, so the time ran out waiting for the answer, and it was not
    // sent a second time.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(HttpClient, CancelledRequestNeverCallsBack) {
    LocalHttpServer server([](const ReceivedRequest&) {
        Reply r;
        r.hang = true;
        return r;
    });
    HttpClient client;
    int calls = 0;
    auto id = client.get(server.url(), [&](const Response&) { ++calls; });
    // Polls until the server has the request, at most twenty times, so that the cancel below hits
    // a transfer under way and not one still waiting to start.
    for (int i = 0; i < 20 && server.requestCount() == 0; ++i) client.poll(20);
    ASSERT_EQ(server.requestCount(), 1);
    // No poll runs between this call and its cancel, so its failure is still undelivered and
    // cancelling must discard it.
    auto early = client.get("ftp://nowhere/", [&](const Response&) { ++calls; });
    EXPECT_TRUE(client.cancel(id));
    EXPECT_TRUE(client.cancel(early));
    // An id is spent once cancelled; a second cancel reports false.
    EXPECT_FALSE(client.cancel(id));
    EXPECT_EQ(client.outstanding(), 0);
    // Gives a stray completion the chance to arrive before the count is checked.
    client.poll(50);
    EXPECT_EQ(calls, 0);
}

TEST(HttpClient, DownloadReplacesTheFileOnlyWithACompleteSuccessfulAnswer) {
    // The old file gives way only to a 200 that arrived whole. The last case sends the 7 bytes of
    // "new con" with 11 given as the length, that of "new content", so the transfer ends early and
    // must not count as saved.
    struct Case {
        const char* name;
        Reply reply;
        bool saved;
    } cases[] = {
        {"whole 200", Reply{200, {}, "new content"}, true},
        {"404 page", Reply{404, {}, "not found page"}, false},
        {"cut short", Reply{200, {}, "new con", false, 11}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&](const ReceivedRequest&) { return c.reply; });
        TempDir dir;
        fs::path target = dir.path / "extraInfo";
        // The unnamed stream closes at the end of this statement, so the old content is on disk
        // before the download starts.
        std::ofstream(target) << "old content";
        HttpClient client;
        std::optional<Response> got;
        client.download(server.url("/file"), target.string(), [&](const Response& r) { got = r; });
        ASSERT_TRUE(client.waitAll(5000));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->saved, c.saved);
        EXPECT_EQ(slurp(target), c.saved ? "new content" : "old content");
        // The bytes of a download do not appear in the body, not even those of the 404 page.
        EXPECT_TRUE(got->body.empty());
        // No temporary file is left behind either way.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"extraInfo"});
    }
}

TEST(HttpClient, DownloadOverItsLimitFailsAndKeepsTheOldFile) {
    const std::string big(64 * 1024, 'x');
    LocalHttpServer server([&](const ReceivedRequest&) { return Reply{200, {}, big}; });
    TempDir dir;
    fs::path target = dir.path / "extraInfo";
    std::ofstream(target) << "old content";
    HttpClient client;
    std::optional<Response> got;
    Request req;
    req.url = server.url("/big");
    req.downloadPath = target.string();
    // The reply is 64 * 1024 = 65536 bytes, so the limit is passed long before the end.
    req.maxBytes = 1000;
    client.send(req, [&](const Response& r) { got = r; });
    ASSERT_TRUE(client.waitAll(5000));
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_FALSE(got->saved);
    EXPECT_NE(got->error.find("longer than 1000"), std::string::npos) << got->error;
    EXPECT_EQ(slurp(target), "old content");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"extraInfo"});
}

TEST(HttpClient, CancelledDownloadLeavesNoFile) {
    LocalHttpServer server([](const ReceivedRequest&) {
        Reply r;
        r.hang = true;
        return r;
    });
    TempDir dir;
    HttpClient client;
    auto id = client.download(server.url(), (dir.path / "pic.png").string(), [](const Response&) {});
    // The partial file is looked for only once the server has the request, when the transfer is
    // surely running.
    for (int i = 0; i < 20 && server.requestCount() == 0; ++i) client.poll(20);
    EXPECT_FALSE(dir.names().empty());  // the partial file exists while the transfer runs
    client.cancel(id);
    // No poll comes between, so cancel itself must have removed the partial file.
    EXPECT_TRUE(dir.names().empty());
}

TEST(HttpClient, DownloadIntoAMissingFolderFailsCleanly) {
    LocalHttpServer server(echo);
    HttpClient client;
    std::optional<Response> got;
    client.download(server.url(), "/nonexistent-dir-for-nasma/x/file", [&](const Response& r) { got = r; });
    ASSERT_TRUE(client.waitAll(5000));
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_FALSE(got->saved);
    // The file is opened before anything is sent, so a folder that does not exist costs no
    // request.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(HttpClient, RedirectsOnlyEverLeadToHttps) {
    // A redirect to plain http is refused (the same rule keeps https from falling to http);
    // the target is never asked.
    std::atomic<int> targetHits{0};
    LocalHttpServer server([&](const ReceivedRequest& r) {
        if (r.target == "/target") {
            ++targetHits;
            return Reply{200, {}, "followed"};
        }
        // The relative location resolves against the server's own address, which is plain http, so
        // following it would be refused.
        return Reply{302, {{"Location", "/target"}}, ""};
    });
    HttpClient client;
    std::vector<Response> got;
    client.get(server.url("/start"), [&](const Response& r) { got.push_back(r); });
    ASSERT_TRUE(client.waitAll(5000));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(targetHits.load(), 0);
    EXPECT_NE(got[0].body, "followed");
}

// Every request is capped, the decoded body counted as it arrives: an endless answer and a
// compressed bomb (5 KB that inflate to 5 MB) are both cut at the default limit.
TEST(HttpClient, EveryAnswerIsCutAtTheDefaultLimitCompressedOrNot) {
    const std::string bomb = slurp(std::string(NASMA_SOURCE_DIR) + "/tests/fixtures/zeros-5mb.gz");
    // The compressed size lies far below the limit, so the gzip cases can fail only if decoded
    // bytes are counted.
    ASSERT_LT(bomb.size(), 10000u);
    // 5 << 20 is 5242880 bytes, above the default of 4194304. Both kinds of body are tried in
    // memory and to a file, since each has its own destination.
    struct Case {
        const char* name;
        Reply reply;
        bool download;
    } cases[] = {
        {"plain body", Reply{200, {}, std::string(5 << 20, 'x')}, false},
        {"gzip bomb", Reply{200, {{"Content-Encoding", "gzip"}}, bomb}, false},
        {"gzip bomb to a file", Reply{200, {{"Content-Encoding", "gzip"}}, bomb}, true},
        {"plain body to a file", Reply{200, {}, std::string(5 << 20, 'x')}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&](const ReceivedRequest&) { return c.reply; });
        TempDir dir;
        HttpClient client;
        std::optional<Response> got;
        Request req;
        req.url = server.url("/config");
        if (c.download) req.downloadPath = (dir.path / "promo").string();
        client.send(req, [&](const Response& r) { got = r; });
        ASSERT_TRUE(client.waitAll(10000));
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(got->ok);
        EXPECT_FALSE(got->saved);
        EXPECT_LE(got->body.size(), size_t(Request::kDefaultMaxBytes));
        EXPECT_NE(got->error.find("longer than 4194304"), std::string::npos) << got->error;
        EXPECT_TRUE(dir.names().empty());
    }
    // Just under the limit is whole.
    LocalHttpServer server([&](const ReceivedRequest&) { return Reply{200, {}, std::string(4 << 20, 'y')}; });
    HttpClient client;
    std::optional<Response> got;
    client.get(server.url("/config"), [&](const Response& r) { got = r; });
    ASSERT_TRUE(client.waitAll(10000));
    ASSERT_TRUE(got && got->ok);
    // 4 << 20 is 4194304, the very number in the error text above, so a body of exactly the limit
    // still arrives whole.
    EXPECT_EQ(got->body.size(), size_t(4 << 20));
}
