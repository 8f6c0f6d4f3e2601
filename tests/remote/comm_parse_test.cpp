/*
 * Checks registration of a device for push messages and the refetching of remote configuration,
 * against a local HTTP server that stands in for the backend. Each test points the build settings
 * at the server, triggers the call, lets it settle and then inspects the requests received.
 * Refusals are checked through the captured log as well as through the absence of a request.
 */
#include <gtest/gtest.h>
#include "engine/core/log.h"
#include "remote_env.h"
#include "settings/app_settings.h"
#include "storage/base64.h"

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;

namespace {

class CommParseTest : public RemoteTest {};

TEST(CommParseChannel, DotsBecomeUnderscores) {
    EXPECT_EQ(comm_parse::channelName("1.2.3"), "release_1_2_3");
    EXPECT_EQ(comm_parse::channelName("2.1"), "release_2_1");
}

TEST_F(CommParseTest, OnlyAnIosInstallationAfterInitIsRegistered) {
    LocalHttpServer server([](const testsupport::ReceivedRequest&) {
        return Reply{201, {}, json{{"objectId", "inst1"}}.dump()};
    });
    build_settings::set("/parse/serverUrl", server.url("/parse/"));
    struct Case {
        const char* device;
        bool init;
        const char* refusal;  // null: registered
    };
    const std::vector<Case> cases = {
        {"iphone8-simulator", true, "comm_parse: push notification not suppoerted in simulator"},
        {"android", true, "comm_parse: currently, push notification not suppoerted for Android"},
        {"iphone8", false, "comm_parse: error init not called"},
        {"iphone8", true, nullptr},
    };
    // The iphone8 case without init follows two cases that did call it, so it relies on useDevice
    // clearing that earlier state.
    for (const Case& c : cases) {
        useDevice(*eng::findDeviceProfile(c.device));
        build_settings::set("/parse/serverUrl", server.url("/parse/"));
        if (c.init) comm_parse::init();
        // One server serves all the cases, so each compares with the count before its own call.
        // The log capture is likewise new for each case, so an earlier refusal cannot satisfy a
        // later check.
        int before = server.requestCount();
        eng::LogCapture log;
        bool sent = comm_parse::registerInstallation({{"deviceToken", "abcd"}});
        settle();
        EXPECT_EQ(sent, c.refusal == nullptr) << c.device;
        if (c.refusal) {
            EXPECT_TRUE(log.has(c.refusal)) << c.device;
            EXPECT_EQ(server.requestCount(), before) << c.device;
        } else {
            ASSERT_EQ(server.requestCount(), before + 1);
            auto req = server.requests().back();
            EXPECT_EQ(req.target, "/parse/installations");
            json body = json::parse(req.body);
            // The caller passed only the token; the channel and the device type were added by
            // registerInstallation.
            EXPECT_EQ(body["channels"], json::array({"release_2_1"}));
            EXPECT_EQ(body["deviceToken"], "abcd");
            EXPECT_EQ(body["deviceType"], "ios");
        }
    }
}

TEST_F(CommParseTest, AResumeRefreshAsksTheActiveBackendOnlyWhenItsCopyIsStale) {
    LocalHttpServer server([](const testsupport::ReceivedRequest&) {
        return Reply{200, {}, json{{"params", {{"starsForPrize", 70}, {"ParseTTL", 1}}}}.dump()};
    });
    build_settings::set("/parse/serverUrl", server.url("/parse/"));
    build_settings::set("/links/farseBase", server.url("/gc_"));
    app_settings::set(app_settings::configSrc, "parse");
    comm_firebase_config::setPlayServicesVersion(0);
    // Counts config requests alone, because the farse links point at the same server and would
    // otherwise add to the number.
    auto fetches = [&] {
        int n = 0;
        for (auto& r : server.requests()) n += r.target == "/parse/config";
        return n;
    };
    comm_remoteConfSetup::run();
    settle();
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(app_configuration::get(app_configuration::starsForPrize), 70);
    app_configuration::refresh();  // what a resume does
    settle();
    // The copy has just been fetched, so this refresh must use it and send nothing. Once an hour
    // has passed with a ParseTTL of 1 it counts as stale, and the next refresh makes the second
    // request.
    EXPECT_EQ(fetches(), 1);
    advanceHours(1);
    app_configuration::refresh();
    settle();
    EXPECT_EQ(fetches(), 2);
}

}  // namespace
