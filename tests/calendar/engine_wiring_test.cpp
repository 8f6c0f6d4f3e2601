/*
 * Tests the network clock connected to a real engine without a window, where the engine's loop
 * delivers the answers. One test takes the time from the device itself, the other from the Date
 * header of a local HTTP server. Both start a sync, run the loop until no work is outstanding and
 * then read the clock.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <thread>
#include "../support/local_http_server.h"
#include "calendar/clock_setup.h"
#include "calendar_env.h"
#include "engine/core/engine.h"

using caltest::ZoneScope;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

struct HeadlessEngine {
    std::filesystem::path docs = std::filesystem::temp_directory_path() /
                                 ("nasma-cal-engine-" + std::to_string(::getpid()));
    std::unique_ptr<eng::Engine> engine;
    // The start text is read in the current zone and must parse, so a test sets its zone before
    // building this.
    explicit HeadlessEngine(const std::string& deviceTime) {
        eng::EngineOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.audio = false;
        o.docsDir = docs.string();
        o.startWallMs = *calendar::deviceTimeToEpochMs(deviceTime);
        engine = std::make_unique<eng::Engine>(o);
    }
    ~HeadlessEngine() {
        // The engine goes first, so that it no longer exists when its documents directory is
        // deleted.
        engine.reset();
        std::filesystem::remove_all(docs);
    }
};

}  // namespace

TEST(EngineWiring, DeviceTimeSourceSyncsOnTheLoop) {
    ZoneScope zone("Asia/Riyadh");
    // No configured start: the shipped calendar's 1448 (8 February 2027) counts.
    HeadlessEngine h("2027-02-07 18:00:02");
    eng::net::HttpClient http;
    eng::net::attach(http, *h.engine);
    auto clock = calendar::makeNetworkClock(*h.engine, http, NetworkClock::kDeviceSource);
    int heard = 0;
    h.engine->events().add(NetworkClock::kSyncedEvent, [&](const nlohmann::json&) { ++heard; });
    clock->sync();
    EXPECT_GT(h.engine->outstandingWork(), 0);
    // The sync only finishes once the loop runs. The evening of 7 February at 18:00:02 already
    // counts as day 1, though the configured start is dated the 8th.
    h.engine->advance(10);
    EXPECT_EQ(h.engine->outstandingWork(), 0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(calendar::clockDump()["localTime"], "2027-02-07 18:00:02");
    EXPECT_EQ(calendar::clockDump()["ramadanDay"], 1);
    clock.reset();
    EXPECT_EQ(h.engine->outstandingWork(), 0);
}

TEST(EngineWiring, HttpAnswersArriveThroughTheEnginesLoop) {
    ZoneScope zone("Europe/Berlin");
    LocalHttpServer server([](const ReceivedRequest&) {
        return Reply{200, {{"Date", "Sat, 27 May 2017 10:00:00 GMT"}}, ""};
    });
    // The device starts in 2030, so a date in 2017 can come only from the server. Its 10:00 GMT
    // reads as 12:00 in Berlin's summer time.
    HeadlessEngine h("2030-01-01 00:00:00");
    eng::net::HttpClient http;
    eng::net::attach(http, *h.engine);
    auto clock = calendar::makeNetworkClock(*h.engine, http, server.url("/"));
    clock->sync();
    // Only the engine's loop polls the client here.
    for (int i = 0; i < 500 && h.engine->outstandingWork() > 0; ++i) {
        // Socket answers need real time, hence the sleep; the limit of 500 passes keeps a lost
        // answer from hanging the test.
        h.engine->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(clock->isSynced());
    EXPECT_EQ(clock->todayDate(), "2017-05-27");
    EXPECT_EQ(calendar::clockDump()["localTime"], "2017-05-27 12:00:00");
}
