/*
 * Checks a configuration source that downloads one scrambled file from a link, stores it and
 * answers getVal from it. A test points init() at a local server, starts the download with
 * refresh() and lets it finish with settle(). restart() stands for a new run over the same stored
 * documents, and advanceHours() ages the copy to show when it is fetched again. What went on is
 * read from three places: the server's request count, the stored file and the reported analytics
 * events.
 */
#include <gtest/gtest.h>
#include "events/comm_eventRecorder.h"
#include "remote_env.h"
#include "storage/base64.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;
namespace farse = comm_Farse;

namespace {

class FarseTest : public RemoteTest {
protected:
    // The server's body and the stored file share this form, so one string can serve as either.
    static std::string scrambled(const json& obj) { return base64::encodeEncrypt(obj.dump()); }
    std::vector<json> downloads() const { return analytics->reports("Farse", "Download"); }
};

TEST_F(FarseTest, DownloadKeepsTheBodyAsReceivedAndFalseGivesTheDefault) {
    std::string body = scrambled(
        {{"tellNoPrize2", false}, {"starsForPrize", 60}, {"configSrc", "parse"}, {"nothing", nullptr}});
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, body}; });
    farse::init(server.url("/gc_a"));
    farse::refresh();
    settle();
    // Stored byte for byte, without being decoded and encoded again.
    EXPECT_EQ(readDoc(farse::kCacheFile), body);
    EXPECT_TRUE(comm_eventRecorder::hasOccured(farse::kRefreshMark));
    EXPECT_EQ(farse::getVal("starsForPrize", 90), 60);
    EXPECT_EQ(farse::getVal("tellNoPrize2", true), true);  // unlike the other sources
    // A null value counts as absent, so the caller's default comes back.
    EXPECT_EQ(farse::getVal("nothing", "def"), "def");
    EXPECT_EQ(downloads(), (std::vector<json>{{"start", nullptr}, {"success", nullptr}}));

    // Fresh (2 hours by default): a new run loads "gc" instead of downloading.
    restart();
    farse::init(server.url("/gc_a"));
    advanceHours(1.5);
    farse::refresh();
    settle();
    // Still the one request from before the restart, so the 60 below comes from the stored file.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(farse::getVal("starsForPrize", 90), 60);
}

TEST_F(FarseTest, TheSameFalseThroughTheOtherSourcesIsFalse) {
    // Written straight into the cache file, so this half needs no server.
    writeDoc(parse_mod_wrapper::kCacheFile, base64::encodeEncrypt(json{{"flag", false}}.dump()));
    EXPECT_EQ(parse_mod_wrapper::getVal("flag", true), false);
    LocalHttpServer server([](const testsupport::ReceivedRequest&) {
        return Reply{200, {}, json{{"state", "UPDATE"}, {"entries", {{"flag", "false"}}}}.dump()};
    });
    build_settings::set("/firebase/fetchUrl", server.url("/fetch"));
    comm_firebase_config::refresh();
    settle();
    // The service sent the text "false", which is decoded to a boolean before it is compared.
    EXPECT_EQ(comm_firebase_config::getVal("flag", true), false);
}

TEST_F(FarseTest, DamageNeverReplacesTheEarlierFile) {
    std::string earlier = scrambled({{"starsForPrize", 60}});
    struct Case {
        const char* what;
        Reply reply;
        const char* outcome;
    };
    // The outcome tells how the transfer ended, not whether the content was usable: a 200 with
    // unreadable content still reports "success", while a 500 or a hang reports "erorr", spelled
    // as the event spells it.
    const std::vector<Case> cases = {
        {"not scrambled", Reply{200, {}, "hello"}, "success"},
        {"not an object", Reply{200, {}, scrambled(json::array({1}))}, "success"},
        {"not JSON", Reply{200, {}, base64::encodeEncrypt("{\"a\":")}, "success"},
        {"500", Reply{500, {}, scrambled({{"starsForPrize", 1}})}, "erorr"},
        {"hangs", Reply{200, {}, "", true}, "erorr"},
        {"nested 100,000 deep",
         Reply{200, {}, base64::encodeEncrypt(R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}")},
         "success"},
    };
    for (const Case& c : cases) {
        // The earlier file has to be in place before the restart, so that the new run starts with
        // it. Clearing the events then limits downloads() to this case.
        writeDoc(farse::kCacheFile, earlier);
        restart();
        analytics->events.clear();
        LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return c.reply; });
        farse::init(server.url("/gc_a"));
        farse::refresh();
        // While the stale copy downloads, "gc" is not read.
        EXPECT_EQ(farse::getVal("starsForPrize", 90), 90) << c.what;
        settle();
        EXPECT_EQ(readDoc(farse::kCacheFile), earlier) << c.what;
        // The mark is set for accepted content, not for a finished transfer.
        EXPECT_FALSE(comm_eventRecorder::hasOccured(farse::kRefreshMark)) << c.what;
        // The earlier file is still on disk, yet this run does not turn to its 60 after the failed
        // download.
        EXPECT_EQ(farse::getVal("starsForPrize", 90), 90) << c.what;
        EXPECT_EQ(downloads(), (std::vector<json>{{"start", nullptr}, {c.outcome, nullptr}})) << c.what;
    }
}

// A copy without its own ParseTTL (or with one that does not read as hours) is downloaded
// again two hours after it came.
TEST_F(FarseTest, WithoutItsOwnParseTtlTheCopyIsFetchedAgainAfterTwoHours) {
    // The null entry stands for a copy with no ParseTTL at all; the other two carry one that is a
    // word or negative.
    for (json ttl : {json(), json("soon"), json(-1)}) {
        SCOPED_TRACE(ttl.dump());
        restart();
        advanceHours(3);  // past the copy of the case before
        json values = {{"starsForPrize", 60}};
        if (!ttl.is_null()) values["ParseTTL"] = ttl;
        std::string body = scrambled(values);
        LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, body}; });
        farse::init(server.url("/gc_a"));
        farse::refresh();
        settle();
        ASSERT_EQ(server.requestCount(), 1);
        // 1.9 hours is inside the two-hour period; the 0.2 added further down makes 2.1 and passes
        // it.
        advanceHours(1.9);
        farse::refresh();
        settle();
        EXPECT_EQ(server.requestCount(), 1);
        advanceHours(0.2);
        farse::refresh();
        settle();
        EXPECT_EQ(server.requestCount(), 2);
    }
}

TEST_F(FarseTest, TheCopysOwnParseTtlSetsThePeriodAndNoLinkReadsTheFile) {
    std::string body = scrambled({{"ParseTTL", 0.5}, {"starsForPrize", 60}});
    LocalHttpServer server([&](const testsupport::ReceivedRequest&) { return Reply{200, {}, body}; });
    farse::init(server.url("/gc_a"));
    farse::refresh();
    settle();
    advanceHours(0.4);
    farse::refresh();
    settle();
    EXPECT_EQ(server.requestCount(), 1);
    // 0.4 + 0.1 reaches the half hour given by ParseTTL, which is enough for a second download.
    advanceHours(0.1);
    farse::refresh();
    settle();
    EXPECT_EQ(server.requestCount(), 2);

    // An install that never set a link (iOS with "farse" stored) keeps its earlier values.
    restart();
    // Without init() in this run there is no link. The stored copy is loaded within refresh()
    // itself, so the value can be read with no settle() in between.
    farse::refresh();
    EXPECT_EQ(farse::getVal("starsForPrize", 90), 60);
}

}  // namespace
