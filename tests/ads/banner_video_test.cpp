/*
 * Drives the banner slot, the video chain, the offerwall and the parser of the simulated networks'
 * settings, mostly by moving a virtual clock. Configuration, device and network behaviour come
 * first and the service second, because the chain is already built when the constructor returns.
 * Requests are then answered by timers inside wait(), so the waited milliseconds decide which
 * network has answered. Results are read from adScreen, the coin balance, the logged ad events and
 * the crash-log lines.
 */
#include "engine/core/source_dir.h"
#include <gmock/gmock.h>
#include "ads/ads.h"
#include "ads/comm_bannerNetworks.h"
#include "ads/comm_offerwall.h"
#include "ads/comm_videoNetworks.h"
#include "ads_env.h"
#include "engine/core/random.h"
#include "platform/comm_crash_report.h"
#include "store/coinsManager.h"
#include "store/offerwallCoins.h"

namespace {

using Banners = AdsTest;

// Maddict fails 400 ms after the request and AdMob fills 300 ms after that, so the banner is there
// at 700 ms. The edge given to the first show has to survive the change of network.
TEST_F(Banners, AFailingNetworkHandsTheSlotToTheNextAtTheSameEdge) {
    config(R"(bannerNetworks=["maddict","admob"])");
    config("maddict_enabled2=true");
    networks(R"({"networks": {"maddict": {"fill": false, "failAfterMs": 400}}})");
    comm_bannerNetworks::Service b(displayNetworks);
    ASSERT_EQ(b.chainSize(), 2u);
    b.show("top");
    b.show("bottom");  // in force: nothing
    wait(400);
    // current() counts from 1, so 2 means that AdMob has been asked, though nothing has loaded
    // yet.
    EXPECT_EQ(b.current(), 2);
    EXPECT_FALSE(adScreen::banner().shown);
    wait(300);
    EXPECT_TRUE(adScreen::banner().shown);
    EXPECT_EQ(adScreen::banner().network, "admob");
    EXPECT_EQ(adScreen::banner().edge, "top");
    // Hiding gives up the place in the chain as well as the banner, so the next show starts over
    // instead of staying with AdMob.
    b.hide();
    EXPECT_FALSE(adScreen::banner().shown);
    EXPECT_FALSE(b.calledShowBanner);
    b.show();
    EXPECT_EQ(b.current(), 1);  // from the first again
    // The same 400 + 300 ms again. A show without an edge ends at the bottom, although the banner
    // before it was at the top.
    wait(700);
    EXPECT_EQ(adScreen::banner().edge, "bottom");
    // One failure for each of the two rounds; AdMob's fills add no event here.
    EXPECT_THAT(adEvents(), ::testing::ElementsAre("failed banner MaddictNetwork", "failed banner MaddictNetwork"));
}

// With AdMob the only network to answer, its failure ends the chain. No new show is asked for, so
// the banner seen at the end can only come from the refresh.
TEST_F(Banners, TheLastFailureLeavesTheSlotEmptyAndARefreshCanFillIt) {
    networks(R"({"networks": {"admob": {"fill": false}}})");
    comm_bannerNetworks::Service b(displayNetworks);
    b.show();
    wait(300);
    EXPECT_FALSE(adScreen::banner().shown);
    // Affects later requests only; the one that failed is not asked again until the refresh.
    simSdk::setFill("admob", true);
    // Now 59.3 s after the show, still too early for the refresh. The next wait goes on to 60.6 s,
    // which also leaves room for the 300 ms a load takes.
    wait(59 * 1000);
    EXPECT_FALSE(adScreen::banner().shown);
    wait(1300);  // AdMob's refresh time is up
    EXPECT_TRUE(adScreen::banner().shown);
}

TEST_F(Banners, RefreshWaitsWhileTheAppIsAwayOnAndroid) {
    useDevice(*eng::findDeviceProfile("android"));
    comm_bannerNetworks::Service b(displayNetworks);
    b.show();
    wait(300);
    ASSERT_TRUE(adScreen::banner().shown);
    // Makes a refresh visible: from here on one would take the banner away, so a banner still
    // shown proves that none has run.
    simSdk::setFill("admob", false);
    b.pause();
    wait(120 * 1000);
    EXPECT_TRUE(adScreen::banner().shown);  // no refresh while paused
    // The refresh that fell due during the pause is made up for on resume, and its request fails
    // within the next 300 ms.
    b.resume();
    wait(300);
    EXPECT_FALSE(adScreen::banner().shown);  // the due refresh came back empty
}

// An iPhone 8 has about 326 pixels per inch, so 50 × 326 / 160 gives 101.9, expected as 102. The
// two tablets use 90 dp in the same formula.
TEST_F(Banners, HeightIsFiftyDpOnPhonesAndNinetyOnTablets) {
    struct Case {
        const char* device;
        int pixels;
    };
    // dp × (pixel height / inches high) / 160
    for (const auto& c : {Case{"iphone8", 102}, Case{"android-small", 71}, Case{"android", 120}, Case{"ipad", 146},
                          Case{"android-tablet", 165}}) {
        // The device is switched before the service is built, so neither construction nor the
        // height call sees the previous one.
        useDevice(*eng::findDeviceProfile(c.device));
        comm_bannerNetworks::Service b(displayNetworks);
        EXPECT_EQ(b.getHeightInPixels(), c.pixels) << c.device;
    }
}

using Video = AdsTest;

// Three videos in turn: one watched to its end, one closed early and one finished through the
// simulator. The coin must follow the end of the video, not its showing or its closing.
TEST_F(Video, AVideoWatchedToTheEndPaysOneCoinAndASkippedOneNothing) {
    networks(R"({"videoMs": 3000})");
    comm_videoNetworks::Service v;
    v.start(ads::onVideoWatched);
    // A second registration must not double the reward; the check for before + 1 below would then
    // find two coins.
    v.start(ads::onVideoWatched);  // the start-up sequence may start it again
    EXPECT_FALSE(v.isAvailable());
    wait(300);
    ASSERT_TRUE(v.isAvailable());
    const int before = coinsManager::coins();
    v.show();
    EXPECT_EQ(adScreen::fullscreen().kind, adScreen::Kind::video);
    // Showing uses up the loaded video, so nothing is available until another has loaded.
    EXPECT_FALSE(v.isAvailable());
    wait(2000);
    // 3000 ms of video less the 2000 just waited.
    EXPECT_EQ(adScreen::fullscreen().videoLeftMs, 1000);
    EXPECT_EQ(coinsManager::coins(), before);
    wait(1000);
    EXPECT_EQ(coinsManager::coins(), before + 1);
    EXPECT_TRUE(adScreen::fullscreen().closeShown);
    // Staying on the finished video and then closing it must not pay a second time.
    wait(10000);
    adScreen::close();
    EXPECT_EQ(coinsManager::coins(), before + 1);

    wait(300);  // the next one has loaded
    v.show();
    // Half a second short of the 3000 ms, so no reward is due yet.
    wait(2500);
    EXPECT_TRUE(adScreen::close());  // skipped
    // Longer than the rest of the skipped video, so a reward timer still running after the close
    // would show up in the next check.
    wait(5000);
    EXPECT_EQ(coinsManager::coins(), before + 1);

    v.show();
    EXPECT_TRUE(adScreen::finishVideo());
    EXPECT_EQ(coinsManager::coins(), before + 2);
    // Three videos shown but two rewarded: the skipped one leaves a "shown" without a "rewarded".
    EXPECT_THAT(adEvents(),
                ::testing::ElementsAre("shown video AdmobVideo", "rewarded AdmobVideo", "shown video AdmobVideo",
                                       "shown video AdmobVideo", "rewarded AdmobVideo"));
}

// Vungle is first in the list but needs 1000 ms, while AdmobVideo has the default 300. At 300 ms
// the second network makes a video available; at 1000 ms the order of the list decides and Vungle
// plays.
TEST_F(Video, TheFirstNetworkWithAVideoPlaysAndUnknownNamesAreSkipped) {
    useDevice(*eng::findDeviceProfile("android"));  // where the crash-log lines go
    config(R"(videoNetworks=["chartboost","vungle","admobVideo"])");
    networks(R"({"networks": {"vungle": {"latencyMs": 1000}}})");
    std::vector<std::string> lines;
    // Each line arrives with kPrefix in front, which is cut off so that the expectations hold the
    // message alone.
    comm_crash_report::setSink(
        [&](const std::string& l) { lines.push_back(l.substr(std::string(comm_crash_report::kPrefix).size())); });
    comm_videoNetworks::Service v;
    // "chartboost" has no adapter and is left out without upsetting the other two.
    ASSERT_EQ(v.adapters().size(), 2u);
    int watched = 0;
    v.start([&] { ++watched; });
    wait(300);
    EXPECT_TRUE(v.isAvailable());
    // Networks are asked in list order until one says yes, and each question is logged.
    EXPECT_THAT(lines, ::testing::ElementsAre("is Vungle available? no", "is AdmobVideo available? yes"));
    // 300 + 700 ms brings Vungle to its 1000.
    wait(700);
    lines.clear();
    EXPECT_TRUE(v.isAvailable());
    v.show();
    EXPECT_EQ(adScreen::fullscreen().network, "vungle");
    adScreen::finishVideo();
    EXPECT_EQ(watched, 1);
    // Vungle says yes, so AdmobVideo is not asked and has no line.
    EXPECT_THAT(lines, ::testing::ElementsAre("is Vungle available? yes", "videoNetorks showing Vungle",
                                              "showed a video Vungle"));
    // The sink holds a reference to the local `lines`, so it has to go before that vector does.
    comm_crash_report::setSink(nullptr);

    restart();
    config(R"(videoNetworks=["chartboost"])");
    // The one name is unknown, which leaves an empty chain: show() must then do nothing at all.
    comm_videoNetworks::Service none;
    none.start([] {});
    wait(1000);
    EXPECT_FALSE(none.isAvailable());
    none.show();
    EXPECT_EQ(adScreen::fullscreen().kind, adScreen::Kind::none);
}

using Offerwall = AdsTest;

// Coins earned in the wall are held as pending and reach the balance only through
// offerwallCoins::refresh(), which must also clear them.
TEST_F(Offerwall, CoinsEarnedInTheWallArriveWithTheNextRefreshOnce) {
    useDevice(*eng::findDeviceProfile("android"));
    auto& wall = services::get().emplace<comm_offerwall::Service>();
    EXPECT_FALSE(wall.isPresent());  // not configured yet
    wall.configure();
    ASSERT_TRUE(wall.isPresent());
    const int before = coinsManager::coins();
    wall.showOfferwall();
    ASSERT_EQ(adScreen::fullscreen().kind, adScreen::Kind::offerwall);
    EXPECT_TRUE(adScreen::takeOffer());
    EXPECT_EQ(wall.pending(), 5);
    EXPECT_EQ(coinsManager::coins(), before);
    offerwallCoins::refresh();
    EXPECT_EQ(coinsManager::coins(), before + 5);
    // Nothing is pending any more, so a second refresh adds nothing.
    offerwallCoins::refresh();
    EXPECT_EQ(coinsManager::coins(), before + 5);

    // The wall is already configured, yet it is not present on an iPhone.
    useDevice(*eng::findDeviceProfile("iphone8"));
    EXPECT_FALSE(wall.isPresent());
}

using AdsFile = AdsTest;

TEST_F(AdsFile, WrongMembersKeepTheirDefaultsAndAMissingFileFillsEverything) {
    std::vector<std::string> problems;
    auto s = simSdk::parse(nlohmann::json::parse(R"({"default": {"latencyMs": "soon", "fillRate": 3},
        "networks": {"maddict": {"fill": "no"}, "admob": 7}, "videoMs": [1]})"),
                           problems);
    // One problem for each wrong member: latencyMs as text, fillRate above its range, maddict's
    // fill as text, admob as a number and videoMs as a list.
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_EQ(s.defaults.latencyMs, 300);
    EXPECT_EQ(s.defaults.fillRate, 1.0);
    // A wrong member does not cost the network its entry; maddict is still listed, with the
    // default fill.
    EXPECT_TRUE(s.networks.at("maddict").fill);
    EXPECT_EQ(s.videoMs, 5000);
    problems.clear();
    // A root that is no object counts as a single problem.
    simSdk::parse(nlohmann::json::parse("[1,2]"), problems);
    EXPECT_EQ(problems.size(), 1u);

    // Neither a missing file nor one that is not JSON may throw or leave a network without
    // behaviour.
    simSdk::load(docPath("no-such-ads.json"));
    writeDoc("bad.json", "{not json");
    simSdk::load(docPath("bad.json"));
    EXPECT_TRUE(simSdk::behaviour("admob").fill);
    EXPECT_EQ(simSdk::behaviour("admob").latencyMs, 300);
    simSdk::load(std::string(NASMA_SOURCE_DIR) + "/res/ads.json");
    EXPECT_EQ(simSdk::behaviour("unityAds").latencyMs, 300);
    EXPECT_EQ(simSdk::behaviour("unityAds").fillRate, 1.0);
}

// The fill draws come from the engine's random numbers, so a seed fixes the whole pattern of 40
// answers.
TEST_F(AdsFile, ASeedGivesTheSameFillsEveryRun) {
    networks(R"({"default": {"fillRate": 0.5}})");
    auto fills = [&](std::uint32_t seed) {
        eng::seedRandom(seed);
        simSdk::Sdk sdk("admob");
        std::string out;
        for (int i = 0; i < 40; ++i) sdk.request([&](bool f, bool) { out += f ? '1' : '0'; });
        // The answers arrive by timer and write into `out` by reference, so they must all be in
        // before the lambda returns and `out` and `sdk` are gone.
        wait(300);
        return out;
    };
    const std::string a = fills(7);
    EXPECT_EQ(fills(7), a);
    EXPECT_NE(fills(8), a);
    // At a rate of 0.5 both answers should occur among 40; a string of one digit would mean that
    // the rate is ignored.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

}  // namespace
