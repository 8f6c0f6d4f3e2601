// The real game's first start: the privacy question comes before any ad network starts or any
// analytics line is written, each answer gives the ad layer and analytics their flags across a
// restart, and on iOS the system's tracking question comes first and its refusal keeps every ad
// non-personalised.
#include <gtest/gtest.h>
#include <string>
#include <nlohmann/json.hpp>
#include "../support/game_player.h"
#include "engine/core/files.h"
#include "platform/comm_analytics.h"

namespace {

using testsupport::Player;

bool hasText(const nlohmann::json& d, const std::string& text) {
    for (auto& t : d["texts"])
        if (t["text"] == text) return true;
    return false;
}

std::string analyticsFile(const Player& p) {
    return eng::readFile((p.docs() / comm_analytics::kFileName).string()).value_or("");
}

// Every request so far carried the flag the player's answer gives.
void expectRequests(const nlohmann::json& ads, bool personalised, const std::string& what) {
    const auto& sdk = ads["sdk"];
    EXPECT_GT(sdk["requests"].get<int>(), 0) << what << ": " << ads.dump();
    EXPECT_EQ(sdk["nonPersonalisedRequests"].get<int>(), personalised ? 0 : sdk["requests"].get<int>())
        << what << ": " << ads.dump();
    EXPECT_EQ(ads["personalised"], personalised) << what;
}

constexpr const char* kAndroid = "--consent ask --device android --seed 3";

// An iPhone at noon of a day of Ramadan 2025.
std::string onIphone(const std::string& date) {
    return "--consent ask --device iphone8 --seed 3 --device-time \"" + date +
           " 12:00:00\" --set 'ramadanStart=\"1 March 2025 00:00:01\"'";
}

}  // namespace

TEST(FirstStart, AsksBeforeAnyAdNetworkStartsOrAnyAnalyticsLineIsWritten) {
    Player p;
    // The player looks around for a while before answering: nothing starts meanwhile.
    auto run = p.play(kAndroid,
                      "wait 3000\ndump @asked\ntapName mainMenu.play\nwait 20000\ndump @waiting\n"
                      "tapName positive\nwait 1500\ndump @answered\n");
    ASSERT_TRUE(run.count("answered")) << "the game did not run its script";
    for (const char* at : {"asked", "waiting"}) {
        auto d = run[at];
        EXPECT_EQ(d["popup"]["title"], "الخصوصية") << at;
        EXPECT_EQ(d["popup"]["closeable"], false) << at;
        EXPECT_EQ(d["scene"], "scene_main_menu") << at << ": the question holds the game";
        EXPECT_FALSE(d["privacy"]["asked"].get<bool>()) << at;
        EXPECT_FALSE(d["ads"]["installed"].get<bool>()) << at;
        EXPECT_TRUE(d["ads"]["sdk"]["started"].empty()) << at << ": " << d["ads"].dump();
        EXPECT_EQ(d["ads"]["sdk"]["requests"], 0) << at;
    }
    // The analytics file is read after the run: nothing was written before the answer, nor after
    // it (the player agreed, so the service's start is there, and nothing of the time before).
    auto answered = run["answered"];
    EXPECT_TRUE(answered["privacy"]["asked"].get<bool>());
    EXPECT_TRUE(answered["ads"]["installed"].get<bool>());
    EXPECT_FALSE(answered["ads"]["sdk"]["started"].empty());
    const std::string lines = analyticsFile(p);
    EXPECT_EQ(lines.rfind("{\"init\"", 0), 0u) << lines;
    EXPECT_EQ(lines.find("ConfigSrc"), std::string::npos) << "an event of the time before the answer: " << lines;

    // Asked once: the next start goes straight on with the networks.
    auto again = p.play(kAndroid, "wait 3000\ndump @menu\n");
    ASSERT_TRUE(again.count("menu"));
    EXPECT_TRUE(again["menu"]["popup"].is_null()) << again["menu"]["popup"].dump();
    EXPECT_TRUE(again["menu"]["ads"]["installed"].get<bool>());
}

TEST(FirstStart, EachChoiceGivesTheAdLayerAndAnalyticsTheirFlagsAcrossARestart) {
    struct Case {
        bool ads, analytics;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (auto c : cases) {
        const std::string what = std::string("ads ") + (c.ads ? "on" : "off") + ", analytics " +
                                 (c.analytics ? "on" : "off");
        Player p;
        std::string script = "wait 3000\ntapName negative\nwait 1000\ndump @view\n";
        if (c.ads) script += "tapName privacy.ads\n";
        if (c.analytics) script += "tapName privacy.analytics\n";
        script += "tapName privacy.save\nwait 2000\ndump @saved\n";
        auto first = p.play(kAndroid, script);
        ASSERT_TRUE(first.count("saved")) << what;
        // The switches start off: nothing is agreed for the player.
        EXPECT_EQ(first["view"]["privacyView"]["personalisedAds"], false) << what;
        EXPECT_EQ(first["view"]["privacyView"]["analytics"], false) << what;
        auto saved = first["saved"];
        EXPECT_EQ(saved["privacy"]["personalisedAds"], c.ads) << what;
        EXPECT_EQ(saved["privacy"]["analytics"], c.analytics) << what;
        expectRequests(saved["ads"], c.ads, what);
        EXPECT_EQ(!analyticsFile(p).empty(), c.analytics) << what;

        auto second = p.play(kAndroid, "wait 3000\ndump @menu\n");
        ASSERT_TRUE(second.count("menu")) << what;
        auto d = second["menu"];
        EXPECT_TRUE(d["popup"].is_null()) << what;
        EXPECT_EQ(d["privacy"]["personalisedAds"], c.ads) << what;
        EXPECT_EQ(d["privacy"]["analytics"], c.analytics) << what;
        expectRequests(d["ads"], c.ads, what + ", after a restart");
        EXPECT_EQ(!analyticsFile(p).empty(), c.analytics) << what;
    }
}

TEST(FirstStart, OnIosTheTrackingQuestionComesFirstAndItsRefusalKeepsAdsNonPersonalised) {
    Player p;
    const std::string day1 = onIphone("2025-03-05");
    auto first = p.play(day1,
                        "wait 3000\ndump @system\ntracking deny\nwait 500\ndump @game\n"
                        "tapName positive\nwait 1500\ndump @answered\n");
    ASSERT_TRUE(first.count("answered"));
    EXPECT_TRUE(first["system"]["alert"].get<bool>());
    EXPECT_TRUE(first["system"]["popup"].is_null()) << "the game's question waits for the system's";
    EXPECT_EQ(first["system"]["privacy"]["tracking"], "notDetermined");
    EXPECT_EQ(first["game"]["popup"]["title"], "الخصوصية");
    EXPECT_FALSE(first["game"]["ads"]["installed"].get<bool>());
    auto answered = first["answered"];
    EXPECT_EQ(answered["privacy"]["tracking"], "denied");
    EXPECT_TRUE(answered["privacy"]["chosen"]["personalisedAds"].get<bool>()) << "the player said yes";
    EXPECT_FALSE(answered["privacy"]["personalisedAds"].get<bool>()) << "the system said no";
    expectRequests(answered["ads"], false, "tracking refused");

    // The next day (after its gift) the entrance ad shows, and its test card says it is not
    // personalised.
    const std::string day2 = onIphone("2025-03-06");
    auto second = p.play(day2,
                         "wait 3000\ndump @menu\ntapText حســـــــــــناً\nwait 1500\n"
                         "tapName mainMenu.play\nwait 2500\ndump @ad\n");
    ASSERT_TRUE(second.count("ad"));
    EXPECT_FALSE(second["menu"]["alert"].get<bool>()) << "asked once";
    EXPECT_TRUE(second["menu"]["popup"].is_null());
    auto ad = second["ad"]["ads"];
    ASSERT_EQ(ad["screen"]["kind"], "card") << ad.dump();
    EXPECT_EQ(ad["screen"]["personalised"], false);
    EXPECT_TRUE(hasText(second["ad"], "غير مخصص"));
    expectRequests(ad, false, "tracking refused, after a restart");

    // Allowed, the same yes gives personalised ads, and the card says nothing.
    Player q;
    auto allowed = q.play(day2, "wait 3000\ntracking allow\nwait 500\ntapName positive\nwait 1500\ndump @answered\n");
    ASSERT_TRUE(allowed.count("answered"));
    EXPECT_EQ(allowed["answered"]["privacy"]["tracking"], "authorized");
    expectRequests(allowed["answered"]["ads"], true, "tracking allowed");
}
