/*
 * Checks how full-screen ads are loaded along a chain of networks, shown, queued and closed. A
 * show starts its placement's chain; a fill puts the card on screen and reports the placement's
 * name, while a failure moves on to the next network. One show can be under way at a time and
 * another waits in the queue meanwhile. Configuration has to be set before the service is built,
 * and the virtual clock then delivers the answers.
 */
#include <gmock/gmock.h>
#include "ads/comm_fullscreenAds.h"
#include "ads_env.h"
#include "events/comm_eventRecorder.h"
#include "navigation/backNavigation.h"
#include "settings/app_settings.h"

namespace {

// The service lives in the services registry, which AdsTest::TearDown empties, so `svc` and
// references taken from it are good only within the test body.
class Fullscreen : public AdsTest {
protected:
    // Call it after config(), and before place(). The registry also lets the Back key find the
    // service, which a local object would not.
    comm_fullscreenAds::Service& make() {
        svc = &services::get().emplace<comm_fullscreenAds::Service>(displayNetworks);
        svc->init([this](const std::string& p) { shown.push_back(p); });
        return *svc;
    }
    void maddictThenAdmob() {
        config(R"(interstitialNetworks=["maddict","admob"])");
        config("maddict_enabled2=true");
    }
    // Gives a reference to the live placement, so each check reads its present state.
    const ads::comm_placement& place(const char* name) { return *svc->placement(name); }

    comm_fullscreenAds::Service* svc = nullptr;
    // Placement names in the order the service reported them as shown.
    std::vector<std::string> shown;
};

TEST_F(Fullscreen, AShowAskedWhileAnotherIsUnderWayWaitsAndIsDroppedWhenTheFirstIsShown) {
    auto& ads = make();
    ads.show("P1", false);
    ads.show("enterance", false);
    EXPECT_TRUE(ads.showUnderWay());
    EXPECT_THAT(ads.queue(), ::testing::ElementsAre("enterance"));
    EXPECT_EQ(place("P1").status, "loading");
    // A queued show has not started loading, so its placement is still untouched.
    EXPECT_EQ(place("enterance").status, "");
    wait(300);
    EXPECT_EQ(adScreen::fullscreen().kind, adScreen::Kind::card);
    EXPECT_EQ(adScreen::fullscreen().placement, "P1");
    EXPECT_THAT(shown, ::testing::ElementsAre("P1"));
    EXPECT_FALSE(ads.showUnderWay());
    // The waiting show is dropped, not run: otherwise a second card would follow as soon as the
    // first is closed. The five seconds after the close would reveal it.
    EXPECT_TRUE(ads.queue().empty());
    EXPECT_TRUE(comm_eventRecorder::hasOccured(comm_fullscreenAds::kEventShown));
    adScreen::close();
    wait(5000);
    EXPECT_THAT(shown, ::testing::ElementsAre("P1"));
    EXPECT_THAT(adEvents(), ::testing::ElementsAre("shown admob P1", "closed admob P1"));
}

TEST_F(Fullscreen, AQueuedShowRunsWhenTheChainUnderWayFailsToTheEnd) {
    networks(R"({"networks": {"admob": {"fill": false, "failAfterMs": 500}}})");
    auto& ads = make();
    ads.show("P1", false);
    ads.show("enterance", false);
    // P1's request was made while AdMob was set to fail and still fails at 500 ms; the change
    // reaches only the queued placement's request.
    simSdk::setFill("admob", true);  // the next request fills
    wait(500);
    EXPECT_EQ(place("P1").status, "");
    // The queued show has left the queue and started its own chain at 500 ms, so its card comes at
    // 800.
    EXPECT_TRUE(ads.showUnderWay());  // the queued one now
    EXPECT_TRUE(ads.queue().empty());
    wait(300);
    EXPECT_THAT(shown, ::testing::ElementsAre("enterance"));
}

TEST_F(Fullscreen, AWholeChainThatFailsReportsAndResetsAndItsShowIsDoneByTheNextGoodLoad) {
    maddictThenAdmob();
    networks(R"({"networks": {"admob": {"fill": false}, "maddict": {"fill": false}}})");
    auto& ads = make();
    ads.show("P1", false);
    wait(300);
    // The index counts from 1: maddict failed at 300 ms, and AdMob, now asked, will fail at 600.
    EXPECT_EQ(place("P1").index, 2);  // maddict failed, AdMob asked
    EXPECT_EQ(app_settings::getInt(app_settings::madFailCount), 1);
    wait(300);
    EXPECT_EQ(place("P1").status, "");
    EXPECT_FALSE(ads.showUnderWay());
    // The wish to show outlives the failed chain. That is why the plain load() further down ends
    // with a card on screen.
    EXPECT_TRUE(place("P1").toShow);
    EXPECT_THAT(adEvents(), ::testing::ElementsAre("failed maddict P1", "failed admob P1"));
    // Another placement is not held up.
    ads.show("enterance", true);
    // Passing true as the second argument leaves no show under way, unlike the calls with false.
    EXPECT_FALSE(ads.showUnderWay());

    simSdk::setFill("maddict", true);
    ads.load("P1");
    // After a chain has failed to its end, loading starts again from the first network.
    EXPECT_EQ(place("P1").index, 1);
    wait(300);
    EXPECT_THAT(shown, ::testing::ElementsAre("P1"));
    EXPECT_EQ(adScreen::fullscreen().network, "maddict");
    EXPECT_EQ(app_settings::getInt(app_settings::madFailCount), 0);  // a maddict ad shown
}

TEST_F(Fullscreen, ALoadedAdOlderThanTheFreshnessPeriodIsLoadedAgainFromTheFirstNetwork) {
    // An hour passes in both rounds: 3600 s is past a period of 3500, while -1 means that a loaded
    // ad does not go stale.
    for (long long fresh : {3500LL, -1LL}) {
        restart();
        config("adsFreshSec=" + std::to_string(fresh));
        maddictThenAdmob();
        networks(R"({"networks": {"maddict": {"fill": false}}})");
        ads::DisplayNetworks own;  // a run of its own
        comm_fullscreenAds::Service ads(own);
        const auto& p1 = *ads.placement("P1");
        ads.load("P1");
        // 300 ms for maddict to fail and 300 for AdMob to fill.
        wait(600);
        ASSERT_EQ(p1.status, "loaded");
        ASSERT_EQ(p1.index, 2);
        ads.load("P1");  // fresh: nothing
        EXPECT_EQ(p1.index, 2);
        // Advancing the clock directly fires no timers, so only the age of the ad changes.
        clock.advance(3600 * 1000);
        ads.load("P1");
        EXPECT_EQ(p1.status, fresh == -1 ? "loaded" : "loading") << fresh;
        EXPECT_EQ(p1.index, fresh == -1 ? 2 : 1) << fresh;
        // Lets the reload finish while `own` and `ads` still exist; both go at the end of the
        // round.
        wait(1000);
    }
}

TEST_F(Fullscreen, ShowWithSpanShowsOnlyALoadedAdAndOnlyOutsideTheSpan) {
    auto& ads = make();
    ads.load("P1");
    // Unlike show(), this call leaves no wish behind when the ad is still loading, so the fill at
    // 300 ms puts nothing on screen.
    ads.showImmediateWithSpan("P1", 90);  // still loading
    EXPECT_FALSE(ads.showUnderWay());
    wait(300);
    EXPECT_EQ(adScreen::fullscreen().kind, adScreen::Kind::none);  // it waits for a later call
    // Stands in for an ad shown just now, from which the span is counted: 89 s later is inside 90,
    // and 2 s more makes 91.
    comm_eventRecorder::record(comm_fullscreenAds::kEventShown);
    clock.advance(89 * 1000);
    ads.showImmediateWithSpan("P1", 90);
    EXPECT_TRUE(shown.empty());
    clock.advance(2 * 1000);
    ads.showImmediateWithSpan("P1", 90);
    EXPECT_THAT(shown, ::testing::ElementsAre("P1"));
}

TEST_F(Fullscreen, NamesThatAreNoPlacementAndEmptyChainsDoNothingAndHoldNothing) {
    // maddict_enabled2 is not set here, so the only network named is left out.
    config(R"(interstitialNetworks=["maddict"])");  // gated out: both chains empty
    auto& ads = make();
    ads.show("P2", false);
    ads.load("P2");
    EXPECT_FALSE(ads.showUnderWay());
    ads.show("P1", false);
    // Had an empty chain stayed under way, later shows would queue behind it for good.
    EXPECT_FALSE(ads.showUnderWay());
    ads.show("enterance", false);
    EXPECT_FALSE(ads.showUnderWay());
    wait(1000);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Fullscreen, BackWhileTheCardShowsClosesItAndGoesNoFurther) {
    auto& ads = make();
    // The navigation state is shared by the whole process, so handlers of an earlier test must not
    // take the key.
    navigation::resetBackNavigation();
    int backs = 0;
    navigation::backNavigation().onBack = [&] {
        ++backs;
        return true;
    };
    ads.show("enterance", false);
    wait(300);
    ASSERT_EQ(adScreen::fullscreen().kind, adScreen::Kind::card);
    EXPECT_FALSE(adScreen::fullscreen().closeShown);
    // The close button comes some time after the card, within these two seconds.
    wait(2000);
    EXPECT_TRUE(adScreen::fullscreen().closeShown);
    // The key is used up by closing the card; the scene's handler sees only the second press.
    EXPECT_TRUE(navigation::onKey("back", "down"));
    EXPECT_EQ(adScreen::fullscreen().kind, adScreen::Kind::none);
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(navigation::onKey("back", "down"));
    EXPECT_EQ(backs, 1);
    // onBack refers to the local `backs` and must not outlive it.
    navigation::resetBackNavigation();
}

}  // namespace
