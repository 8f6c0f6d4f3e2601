/*
 * Checks which networks each full-screen placement gets and with which ids. The configured list is
 * walked in order; names that are unknown or gated out drop away, and maddict depends both on its
 * switch and on the stored count of its failures. The ids follow the current device. The chain is
 * settled when config_placements::build runs, so a test sets configuration, failure count and
 * device before that call.
 */
#include <gmock/gmock.h>
#include "ads/comm_maddict.h"
#include "ads/config_networks_ids.h"
#include "ads/config_placements.h"
#include "ads_env.h"
#include "engine/core/random.h"
#include "settings/app_settings.h"

namespace {

// Gives network names in the order they would be asked, which is what the chain checks compare.
std::vector<std::string> chain(const ads::comm_placement& p) {
    std::vector<std::string> out;
    for (auto* n : p.getNetworks()) out.push_back(n->name());
    return out;
}

using Placements = AdsTest;

TEST_F(Placements, MaddictThenAdmobWhileMaddictIsEnabledAndHasNotFailed) {
    config(R"(interstitialNetworks=["maddict","admob"])");
    config("maddict_enabled2=true");
    auto c = ads::config_placements::build(displayNetworks);
    for (const char* name : {"enterance", "P1"})
        EXPECT_THAT(chain(c.fsPlacements.at(name)), ::testing::ElementsAre("MaddictNetwork", "Comm_AdMob")) << name;
    // The interstitials run parallel to the chain: entry 0 holds maddict's id and entry 1 AdMob's.
    EXPECT_EQ(c.fsPlacements.at("enterance").interstitials[0].id, "100001");
    EXPECT_EQ(c.fsPlacements.at("P1").interstitials[0].id, "100011");
    EXPECT_NE(c.fsPlacements.at("enterance").interstitials[1].id, c.fsPlacements.at("P1").interstitials[1].id);
}

TEST_F(Placements, NamesOutsideTheGateOrUnknownAreSkippedAndATwiceListedNameAppendsTwice) {
    struct Case {
        const char* list;
        bool maddictOn;
        std::vector<std::string> chain;
    };
    // The last case gives a plain string where a list is expected; that yields an empty chain, not
    // a chain of one.
    for (const auto& c : {Case{R"(["maddict","admob"])", false, {"Comm_AdMob"}},
                          Case{R"(["chartboost","admob","admob"])", true, {"Comm_AdMob", "Comm_AdMob"}},
                          Case{R"(["maddict"])", false, {}}, Case{R"("admob")", true, {}}}) {
        restart();
        config(std::string("interstitialNetworks=") + c.list);
        config(std::string("maddict_enabled2=") + (c.maddictOn ? "true" : "false"));
        auto p = ads::config_placements::build(displayNetworks);
        EXPECT_EQ(chain(p.fsPlacements.at("P1")), c.chain) << c.list;
    }
}

TEST_F(Placements, AfterTheFailureLimitMaddictComesBackInAboutAThirdOfRuns) {
    // Ten is the first count that brings in the draw; with nine, tested at the end, maddict is
    // always enabled.
    app_settings::set(app_settings::madFailCount, 10);
    // A fixed seed makes the 2000 draws the same in each run, so the tolerance below cannot fail
    // by chance.
    eng::seedRandom(20250301);
    const int runs = 2000;
    int withMaddict = 0;
    for (int i = 0; i < runs; ++i) {
        // Each round has to count as a new run of the game, with a draw of its own. The failure
        // count set before the loop stays in force.
        restart();
        config(R"(interstitialNetworks=["maddict","admob"])");
        config("maddict_enabled2=true");
        auto c = ads::config_placements::build(displayNetworks);
        const auto names = chain(c.fsPlacements.at("enterance"));
        // Both placements must share one draw; separate draws would differ in many of the rounds.
        EXPECT_EQ(names, chain(c.fsPlacements.at("P1")));
        EXPECT_EQ(names.back(), "Comm_AdMob");
        if (names.front() == "MaddictNetwork") ++withMaddict;
    }
    // A draw of 0 to 10 at most 3: 4 chances in 11.
    EXPECT_NEAR(double(withMaddict) / runs, 4.0 / 11.0, 0.04);
    // Below the limit it is always in.
    app_settings::set(app_settings::madFailCount, 9);
    // Asked 50 times because, if the draw still applied, a single yes would prove little.
    comm_maddict::Network maddict;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(maddict.isEnabled());
}

// The last digit goes with the device, 1 to 4 in the order of the cases, and the tens digit with
// the use: 0 for the entrance, 1 for P1 and 2 for the banner.
TEST_F(Placements, MaddictSiteNumbersFollowTheFormFactor) {
    struct Case {
        const char* device;
        const char* enterance;
        const char* p1;
        const char* banner;
    };
    for (const auto& c :
         {Case{"iphone8", "100001", "100011", "100021"}, Case{"ipad", "100002", "100012", "100022"},
          Case{"android", "100003", "100013", "100023"}, Case{"android-tablet", "100004", "100014", "100024"}}) {
        useDevice(*eng::findDeviceProfile(c.device));
        EXPECT_EQ(config_networks_ids::get("maddict_enterance_siteId"), c.enterance) << c.device;
        EXPECT_EQ(config_networks_ids::get("maddict_p1_siteId"), c.p1) << c.device;
        EXPECT_EQ(config_networks_ids::get("maddict_banner_siteId"), c.banner) << c.device;
    }
    // Per platform, and shared by both.
    useDevice(*eng::findDeviceProfile("ipad"));
    // Kept as strings, since the same names are looked up again after the device has changed.
    const std::string iosUnit = config_networks_ids::get("admob_entrance_unit");
    const std::string publisher = config_networks_ids::get("maddict_enterance_publisherId");
    useDevice(*eng::findDeviceProfile("android"));
    EXPECT_NE(config_networks_ids::get("admob_entrance_unit"), iosUnit);
    EXPECT_EQ(config_networks_ids::get("maddict_enterance_publisherId"), publisher);
    // An unknown name gives an empty string, not an error.
    EXPECT_EQ(config_networks_ids::get("no_such_id"), "");
}

}  // namespace
