/*
 * Tests how a NetworkClock gets its time from a server's Date header or from the device, and what
 * it does when no usable answer comes. A test makes a DeviceEnv and a clock, calls sync() and runs
 * the loop until the attempt ends. A good answer sets the clock and sends kSyncedEvent, a bad one
 * leaves it unset with a log line. Once synced, the time runs on uptime.
 */
#include <gtest/gtest.h>
#include <mutex>
#include "../support/local_http_server.h"
#include "calendar/clock_setup.h"
#include "engine/core/log.h"
#include "calendar_env.h"
#include "config/build_settings.h"

using calendar::DateTime;
using caltest::DeviceEnv;
using caltest::ZoneScope;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

namespace {

// The time server: answers with whatever reply the test sets.
struct TimeServer {
    std::mutex mu;
    Reply reply{200, {{"Date", "Fri, 26 May 2017 15:00:01 GMT"}}, "ok"};
    // Declared last because its handler uses mu and reply: they exist before the server starts and
    // outlive it. The lock is needed since a test may change the reply while the server is
    // running.
    LocalHttpServer server{[this](const ReceivedRequest&) {
        std::lock_guard<std::mutex> lock(mu);
        return reply;
    }};
    void answer(Reply r) {
        std::lock_guard<std::mutex> lock(mu);
        reply = std::move(r);
    }
};

// listen() registers this object's address, so it must stay in place while events can be sent.
// Each call adds one more listener, so after two calls one event is recorded twice.
struct Heard {
    std::vector<nlohmann::json> events;
    void listen(eng::Events& ev) {
        ev.add(NetworkClock::kSyncedEvent, [this](const nlohmann::json& e) { events.push_back(e); });
    }
};

Reply hang() {
    Reply r;
    r.hang = true;
    return r;
}

}  // namespace

TEST(NetworkClock, AnswersDecideTheSync) {
    ZoneScope zone("Asia/Riyadh");
    // The HTTP status plays no part: a 503 with a Date still syncs, and the header's name may be
    // in lower case. Zones count up to 14:00 inclusive, and both edge rows name the same instant
    // as the first: 05:00:01 on the 27th minus 14 hours and 01:00:01 on the 26th plus 14 hours are
    // both 15:00:01 GMT on the 26th.
    struct Case {
        const char* name;
        Reply reply;
        bool synced;
        const char* logLine;
    } cases[] = {
        {"normal Date", Reply{200, {{"Date", "Fri, 26 May 2017 15:00:01 GMT"}}, "ok"}, true, "NetworkClock: synced"},
        {"error status with Date", Reply{503, {{"date", "Fri, 26 May 2017 15:00:01 GMT"}}, ""}, true,
         "NetworkClock: synced"},
        {"no Date", Reply{200, {{"Server", "x"}}, "ok"}, false, "dateString is NIL !!!"},
        {"bad Date", Reply{200, {{"Date", "yesterday-ish"}}, "ok"}, false, "dateString is NIL !!!"},
        // dates no honest server sends, and zones past +-14:00
        {"year 9999", Reply{200, {{"Date", "Fri, 31 Dec 9999 23:59:59 GMT"}}, ""}, false, "is not believable"},
        {"year 2100", Reply{200, {{"Date", "Fri, 01 Jan 2100 00:00:00 GMT"}}, ""}, false, "is not believable"},
        {"before the game", Reply{200, {{"Date", "Thu, 31 Dec 2015 23:59:59 GMT"}}, ""}, false, "is not believable"},
        {"zone +9959", Reply{200, {{"Date", "Fri, 26 May 2017 15:00:01 +9959"}}, ""}, false, "dateString is NIL !!!"},
        {"zone -1401", Reply{200, {{"Date", "Fri, 26 May 2017 15:00:01 -1401"}}, ""}, false, "dateString is NIL !!!"},
        {"zone +1400", Reply{200, {{"Date", "Sat, 27 May 2017 05:00:01 +1400"}}, ""}, true, "NetworkClock: synced"},
        {"zone -1400", Reply{200, {{"Date", "Fri, 26 May 2017 01:00:01 -1400"}}, ""}, true, "NetworkClock: synced"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeServer ts;
        ts.answer(c.reply);
        DeviceEnv env;
        Heard heard;
        heard.listen(env.events);
        auto clock = env.makeClock(ts.server.url("/"));
        std::string log = env.syncLogged(*clock);
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        EXPECT_FALSE(clock->isSyncing());
        EXPECT_EQ(clock->isSynced(), c.synced);
        // Holds for rejected answers too: a bad Date ends the attempt without an automatic retry.
        EXPECT_EQ(ts.server.requestCount(), 1);
        if (c.synced) {
            ASSERT_EQ(heard.events.size(), 1u);
            auto time = DateTime::fromJson(heard.events[0]["time"]);
            ASSERT_TRUE(time);
            EXPECT_EQ(time->format("%Y-%m-%d %H:%M:%S"), "2017-05-26 18:00:01");
            EXPECT_FALSE(time->isUtc());
            // The day of the year counts from 1: 120 days to the end of April plus 26 gives 146.
            EXPECT_EQ(time->dayOfYear(), 146);
            EXPECT_EQ(clock->todayDate(), "2017-05-26");
            // Synced is final: no further request, no second event.
            clock->sync();
            env.settle(*clock);
            EXPECT_EQ(ts.server.requestCount(), 1);
            EXPECT_EQ(heard.events.size(), 1u);
        } else {
            EXPECT_TRUE(heard.events.empty());
            // A clock that never synced gives no time at all rather than falling back to the
            // device's.
            EXPECT_FALSE(clock->localTime());
            EXPECT_FALSE(clock->todayDate());
        }
    }
}

TEST(NetworkClock, RefusedConnectionIsANetworkError) {
    DeviceEnv env;
    Heard heard;
    heard.listen(env.events);
    auto clock = env.makeClock("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/");
    std::string log = env.syncLogged(*clock);
    EXPECT_NE(log.find("NetworkClock: Sync Network error!"), std::string::npos) << log;
    EXPECT_FALSE(clock->isSynced());
    EXPECT_FALSE(clock->isSyncing());
    EXPECT_TRUE(heard.events.empty());
}

TEST(NetworkClock, SilentServerTimesOutAndALaterSyncSucceeds) {
    ZoneScope zone("Asia/Riyadh");
    TimeServer ts;
    ts.answer(hang());
    DeviceEnv env;
    Heard heard;
    heard.listen(env.events);
    auto clock = env.makeClock(ts.server.url("/"), 300);
    std::string log = env.syncLogged(*clock);
    // The server never answers, so the attempt ends by the timeout, which is reported in the same
    // words as a refused connection.
    EXPECT_NE(log.find("NetworkClock: Sync Network error!"), std::string::npos) << log;
    EXPECT_FALSE(clock->isSyncing());
    EXPECT_FALSE(clock->isSynced());

    ts.answer(Reply{200, {{"Date", "Fri, 26 May 2017 15:00:01 GMT"}}, ""});
    clock->sync();
    env.settle(*clock);
    EXPECT_TRUE(clock->isSynced());
    // The hung request counts too: a failed attempt clears isSyncing(), and that lets the next
    // sync() send a second one.
    EXPECT_EQ(ts.server.requestCount(), 2);
    EXPECT_EQ(heard.events.size(), 1u);
}

TEST(NetworkClock, SecondSyncWhileOneIsOutstandingSendsNothing) {
    TimeServer ts;
    ts.answer(hang());
    DeviceEnv env;
    auto clock = env.makeClock(ts.server.url("/"), 300);
    clock->sync();
    EXPECT_TRUE(clock->isSyncing());
    // Waits until the first request has reached the server, so the repeated sync() calls meet one
    // that is truly under way.
    for (int i = 0; i < 50 && ts.server.requestCount() == 0; ++i) env.pass(10);
    clock->sync();
    clock->sync();
    EXPECT_EQ(env.http.outstanding(), 1);
    env.settle(*clock);
    EXPECT_EQ(ts.server.requestCount(), 1);
}

TEST(NetworkClock, LocalTimeRunsOnUptimeNotOnTheDeviceWallClock) {
    ZoneScope zone("Europe/Berlin");
    TimeServer ts;
    DeviceEnv env;
    auto clock = env.makeClock(ts.server.url("/"));
    EXPECT_FALSE(clock->localTime());
    clock->sync();
    env.settle(*clock);
    ASSERT_TRUE(clock->isSynced());
    auto first = *clock->localTime();
    EXPECT_EQ(first.format("%Y-%m-%d %H:%M:%S"), "2017-05-26 17:00:01");

    env.clock.setWallMs(env.clock.wallMs() + int64_t(3) * 86400 * 1000);  // the player moves the phone's date
    env.clock.advance(1000);
    auto second = *clock->localTime();
    // One second of uptime gives 1000000 ticks, so a tick is a microsecond; the three-day jump of
    // the wall clock adds nothing.
    EXPECT_EQ((second - first).ticks(), 1000000);
    env.clock.setWallMs(0);
    env.clock.advance(2500);
    // 1000 + 2500 ms after 17:00:01 is 17:00:04.5, and the format drops the fraction.
    EXPECT_EQ(clock->localTime()->format("%H:%M:%S"), "17:00:04");
    // localTime() hands out a value of its own.
    auto mine = *clock->localTime();
    mine.addHours(5);
    EXPECT_EQ(clock->localTime()->format("%H:%M:%S"), "17:00:04");
}

TEST(NetworkClock, DeviceSourceTakesTheDeviceClockOnTheNextPass) {
    ZoneScope zone("Asia/Riyadh");
    DeviceEnv env;
    env.clock.setWallMs(*calendar::deviceTimeToEpochMs("2017-05-26 18:00:02"));
    Heard heard;
    heard.listen(env.events);
    auto clock = env.makeClock(NetworkClock::kDeviceSource);
    clock->sync();
    // Like a network answer, it comes from the loop, so listeners added after sync() hear it.
    EXPECT_TRUE(clock->isSyncing());
    EXPECT_FALSE(clock->isSynced());
    heard.listen(env.events);
    env.pass();
    EXPECT_TRUE(clock->isSynced());
    // There was one sync and one event: the count is two because heard is registered twice, before
    // and after sync().
    EXPECT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(clock->localTime()->format("%Y-%m-%d %H:%M:%S"), "2017-05-26 18:00:02");
    EXPECT_EQ(env.http.outstanding(), 0);
}

TEST(NetworkClock, DestroyedWhileSyncingCallsNothingBack) {
    TimeServer ts;
    ts.answer(hang());
    DeviceEnv env;
    {
        auto clock = env.makeClock(ts.server.url("/"), 300);
        clock->sync();
        auto device = env.makeClock(NetworkClock::kDeviceSource);
        device->sync();
    }
    EXPECT_EQ(NetworkClock::shared(), nullptr);
    // The open request and whatever the device clock had queued must go when the clocks are
    // destroyed, not when they would have finished.
    EXPECT_EQ(env.http.outstanding(), 0);
    EXPECT_EQ(env.timers.size(), 0u);
    // Runs the loop once more: a callback left behind by either clock would fire here on a
    // destroyed object.
    env.pass(50);
}

TEST(ClockSetup, TimeSourceComesFromTheCommandLineElseTheBuild) {
    EXPECT_EQ(calendar::timeSourceUrl("device"), "device");
    EXPECT_EQ(calendar::timeSourceUrl("http://127.0.0.1:9/"), "http://127.0.0.1:9/");
    build_settings::loadText(R"({"timeSource": "https://time.example/"})");
    EXPECT_EQ(calendar::timeSourceUrl(), "https://time.example/");
    EXPECT_EQ(calendar::timeSourceUrl("device"), "device");
    // The build settings are global, so they are put back for the tests that follow.
    build_settings::reset();
}

TEST(NetworkClock, ItsConsoleLinesCarryTheirLevels) {
    DeviceEnv env;
    eng::LogCapture cap;
    auto refused = env.makeClock("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/");
    env.syncLogged(*refused);
    const eng::LogEntry* e = cap.find("NetworkClock: Sync Network error!");
    ASSERT_TRUE(e) << testing::PrintToString(cap.lines());
    EXPECT_EQ(e->level, eng::LogLevel::Error);
    EXPECT_EQ(e->tag, "NetworkClock");

    // Emptied so that the second half finds only what noDate logs; e is not used after this.
    cap.clear();
    TimeServer ts;
    ts.answer(Reply{200, {{"Server", "x"}}, "ok"});
    auto noDate = env.makeClock(ts.server.url("/"));
    env.syncLogged(*noDate);
    ASSERT_TRUE(cap.find("dateString is NIL !!!"));
    EXPECT_EQ(cap.find("dateString is NIL !!!")->level, eng::LogLevel::Warning);
}
