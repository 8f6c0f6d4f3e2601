/*
 * Plays whole app starts against one local server and checks which sources are asked, which
 * configSrc is stored and which source the run uses. A test sets the three replies, may seed
 * settings or a cache file, calls comm_remoteConfSetup::run(), and then often settles and counts
 * requests by their path. What is checked before settle() comes from caches and settings; what is
 * checked after it may also come from replies. newRun() starts the next run on the same documents,
 * so values fetched in one run can steer the next.
 */
#include <gtest/gtest.h>
#include "calendar/date_time.h"
#include "calendar/ramadan.h"
#include "events/comm_eventRecorder.h"
#include "platform/comm_analytics.h"
#include "remote_env.h"
#include "settings/app_settings.h"
#include "storage/base64.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;
namespace cfg = app_configuration;

namespace {

// One local server for all three sources: Firebase's fetch, the backend's /config and the
// configuration file, each answering what the test sets.
class WalkTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // The handler takes mu because a test may swap a reply between requests. It returns a
        // copy, so the lock ends with the call.
        server = std::make_unique<LocalHttpServer>([this](const testsupport::ReceivedRequest& r) {
            std::lock_guard<std::mutex> lock(mu);
            if (r.target.find("firebase:fetch") != std::string::npos) return firebase;
            // Only a target that begins with /parse/config gets the backend's reply. Any other
            // path, such as /other/config, falls through to the file's reply, which is 404 unless
            // a test sets it.
            if (r.target.find("/parse/config") == 0) return parse;
            return farse;
        });
        pointAtServer();
    }
    void pointAtServer() {
        build_settings::set("/firebase/fetchUrl", server->url("/v1/projects/p/namespaces/firebase:fetch"));
        build_settings::set("/parse/serverUrl", server->url("/parse/"));
        build_settings::set("/links/farseBase", server->url("/gc_"));
    }
    void newRun() {
        restart();
        // Reports of the last run go, so reports() covers this run alone.
        analytics->events.clear();
        pointAtServer();
    }
    // Counts every request since the server started, earlier runs included, so a test with several
    // runs must compare against a count taken before.
    int hits(const std::string& part) const {
        int n = 0;
        for (auto& r : server->requests()) n += r.target.find(part) != std::string::npos;
        return n;
    }
    static Reply firebaseValues(const json& entries) {
        json e = json::object();
        // Every entry is sent as text: a string goes as it is, since dump() would put quotes
        // around it, and the number 50 becomes "50".
        for (auto& [k, v] : entries.items()) e[k] = v.is_string() ? v.get<std::string>() : v.dump();
        return Reply{200, {}, json{{"state", "UPDATE"}, {"entries", e}}.dump()};
    }
    static Reply parseValues(const json& params) { return Reply{200, {}, json{{"params", params}}.dump()}; }

    std::mutex mu;
    // Until a test sets a reply, all three sources fail, so a value that turns up must come from a
    // cache or a default.
    Reply firebase{503, {}, ""}, parse{503, {}, ""}, farse{404, {}, ""};
    // Declared after mu and the replies, so it is destroyed before them and its handler cannot
    // outlive what it reads.
    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(WalkTest, OldPlayServicesOnAFirstStartAskTheBackendThenTheFileAndStoreParse) {
    useDevice(*eng::findDeviceProfile("android-small"));  // Play services 8.4
    pointAtServer();
    parse = parseValues({{"starsForPrize", 50}});
    farse = Reply{200, {}, base64::encodeEncrypt(json{{"starsForPrize", 40}}.dump())};
    comm_remoteConfSetup::run();
    // Neither cache held a configSrc yet: the file's default, "parse", is stored and used.
    EXPECT_EQ(app_settings::getString(app_settings::configSrc), "parse");
    EXPECT_EQ(cfg::activeSourceKind(), "parse");
    settle();
    EXPECT_EQ(hits("firebase:fetch"), 0);
    EXPECT_EQ(hits("/parse/config"), 1);
    EXPECT_EQ(hits("/gc_a"), 1);
    // Both sources answered, but the active one wins: 50 from the backend, not 40 from the file.
    EXPECT_EQ(cfg::get(cfg::starsForPrize), 50);
    EXPECT_EQ(analytics->reports("system", "ConfigSrc"), std::vector<json>{json::array({"parse", nullptr})});
    // The label is the version as text, and the number is the count of app opens, here the first.
    EXPECT_EQ(analytics->reports("system", "PlayVersion"), std::vector<json>{json::array({"8487000", 1})});
}

TEST_F(WalkTest, NewPlayServicesFollowFirebasesConfigSrcFromTheEarlierRun) {
    struct Case {
        json firebaseSrc;  // null: Firebase names none
        std::string stored;
        int parseHits, farseHits;
    };
    // Stored source, then requests to the backend and to the file. In the second row the walk goes
    // on from the backend to the file because neither has a cached configSrc; in the third it
    // skips the backend.
    const std::vector<Case> cases = {
        {nullptr, "firebase", 0, 0},
        {"parse", "parse", 1, 1},  // the backend names none ("farse"), the file names none ("parse")
        {"farse", "parse", 0, 1},
    };
    for (const Case& c : cases) {
        // The directory is emptied under the same path, so the context stays valid. newRun() must
        // follow, or the stores would keep the last case's values in memory.
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        newRun();
        // The earlier run fetched these values; this run's fetch fails.
        json entries = c.firebaseSrc.is_null() ? json::object() : json{{"configSrc", c.firebaseSrc}};
        {
            // The lock is held for the assignment only. Held through settle(), it would block the
            // handler and the fetch could not finish.
            std::lock_guard<std::mutex> lock(mu);
            firebase = firebaseValues(entries);
        }
        comm_firebase_config::refresh();
        settle();
        {
            std::lock_guard<std::mutex> lock(mu);
            firebase = Reply{503, {}, ""};
        }
        advanceHours(5);
        int parseBefore = hits("/parse/config"), farseBefore = hits("/gc_a");
        newRun();
        comm_remoteConfSetup::run();
        // Checked before settle(): the source is settled from what the earlier run cached, without
        // waiting for this run's replies.
        EXPECT_EQ(app_settings::getString(app_settings::configSrc), c.stored) << c.firebaseSrc;
        settle();
        EXPECT_EQ(hits("/parse/config") - parseBefore, c.parseHits) << c.firebaseSrc;
        EXPECT_EQ(hits("/gc_a") - farseBefore, c.farseHits) << c.firebaseSrc;
    }
}

TEST_F(WalkTest, AppOpensStopsAtFourAndARiseOfPlayServicesIsReportedOnce) {
    std::vector<json> labels;
    for (long long play : {9100000LL, 9100000LL, 9300000LL, 9400000LL, 9500000LL}) {
        newRun();
        comm_firebase_config::setPlayServicesVersion(play);
        comm_remoteConfSetup::run();
        settle();
        // Collected in each pass, since the next newRun() clears the events.
        for (auto& r : analytics->reports("system", "PlayVersion")) labels.push_back(r);
    }
    // Five runs give three reports: the fourth open brings the count to 4 and reports nothing, and
    // the fifth leaves it there.
    EXPECT_EQ(labels, (std::vector<json>{{"9100000", 1}, {"9100000", 2}, {"9300000", 3}}));
    EXPECT_EQ(app_settings::getInt(app_settings::appOpens), 4);
    // The stored version stays the first one seen, although later runs had up to 9500000.
    EXPECT_EQ(app_settings::getInt(app_settings::playVersion), 9100000);
    EXPECT_EQ(comm_eventRecorder::timesOccured(comm_analytics::onceMark("system", "PlayVersionUpdated")), 1);
}

TEST_F(WalkTest, IosOnlyAsksFirebaseAndItsCompletionStoresTheSource) {
    useDevice(*eng::findDeviceProfile("iphone8"));
    pointAtServer();
    app_settings::set(app_settings::configSrc, "parse");
    firebase = firebaseValues({{"configSrc", "farse"}});
    int menuUpdates = 0;
    // The callback refers to a local, so settle() has to finish the fetch before the test returns.
    comm_firebase_config::setAfterCompletion([&] { ++menuUpdates; });
    comm_remoteConfSetup::run();
    EXPECT_EQ(cfg::activeSourceKind(), "parse");  // the run keeps the source it began with
    EXPECT_EQ(app_settings::getString(app_settings::configSrc), "parse");
    settle();
    EXPECT_EQ(hits("firebase:fetch"), 1);
    EXPECT_EQ(hits("/parse/config"), 0);
    // The fetched value changes the setting for a later run, while the active source stays as it
    // was.
    EXPECT_EQ(app_settings::getString(app_settings::configSrc), "farse");
    EXPECT_EQ(cfg::activeSourceKind(), "parse");
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_TRUE(analytics->reports("system", "ConfigSrc").empty());
}

TEST_F(WalkTest, TheBackendConnectionIsReadThroughTheSourceTheRunBeganWith) {
    // A backend cache from an earlier run names another server; the backend is the source.
    app_settings::set(app_settings::configSrc, "parse");
    // Written before newRun(), which reloads the stores; written later, the cached address could
    // be missed.
    writeDoc(parse_mod_wrapper::kCacheFile,
             base64::encodeEncrypt(json{{"parseUrl", server->url("/other/")}, {"configSrc", "parse"}}.dump()));
    newRun();
    comm_firebase_config::setPlayServicesVersion(0);
    comm_remoteConfSetup::run();
    settle();
    EXPECT_EQ(hits("/other/config"), 1);
    EXPECT_EQ(hits("/parse/config"), 0);
}

TEST_F(WalkTest, AHourShiftThatWouldOverflowLeavesTheCalendarSane) {
    app_settings::set(app_settings::configSrc, "parse");
    writeDoc(parse_mod_wrapper::kCacheFile, base64::encodeEncrypt(json{{"ramadanStart", "1 March 2025 00:00:01"},
                                                                       {"ramadanHourShift", 2562000000LL},
                                                                       {"configSrc", "parse"}}
                                                                      .dump()));
    newRun();
    comm_firebase_config::setPlayServicesVersion(0);
    comm_remoteConfSetup::run();
    auto noon = calendar::DateTime::parseConfigDate("5 March 2025 12:00:00");
    ASSERT_TRUE(noon);
    // Noon on 5 March is 4 days and almost 12 hours after the start. Six hours either way stay
    // within the fifth day, so the result does not hang on the direction of the shift.
    EXPECT_EQ(ramadan::dayAt(*noon), 5);  // the default shift of 6 hours
}

}  // namespace
