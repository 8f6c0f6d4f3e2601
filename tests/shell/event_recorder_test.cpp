/*
 * Checks how events are counted and timed, through the app's shared recorder and through a
 * Recorder built on its own store and clock. The tests record an event, move the fixture's virtual
 * clock and read the age back in whole seconds. restart() drops the in-memory copies, so what is
 * read after it comes from the EventRecorder document.
 */
#include <gtest/gtest.h>
#include "events/comm_eventRecorder.h"
#include "shell_fixture.h"

using nlohmann::json;
namespace rec = comm_eventRecorder;

namespace {

TEST_F(ShellTest, NeverHappenedIsNeverRecent) {
    // 1LL << 40 seconds is far more than the time since 1970, so an absent event taken as one at
    // time 0 would count as recent here.
    for (long long span : {0LL, 1LL, 120LL, 1LL << 40})
        EXPECT_FALSE(rec::hasOccurredRecently("fullscreenAdShown", span));
    EXPECT_FALSE(rec::lastOccur("fullscreenAdShown").has_value());
    EXPECT_FALSE(rec::hasOccured("fullscreenAdShown"));
    EXPECT_EQ(rec::timesOccured("fullscreenAdShown"), 0);
}

TEST_F(ShellTest, RecentMeansAtMostTheSpan) {
    rec::record("fullscreenAdShown");
    clock.advance(120'000);
    EXPECT_EQ(rec::lastOccur("fullscreenAdShown"), 120);
    EXPECT_TRUE(rec::hasOccurredRecently("fullscreenAdShown", 120));
    EXPECT_FALSE(rec::hasOccurredRecently("fullscreenAdShown", 119));
    clock.advance(999);  // whole seconds: still 120
    EXPECT_TRUE(rec::hasOccurredRecently("fullscreenAdShown", 120));
}

TEST_F(ShellTest, ClockSetBackMakesTheEventRecentForAnySpan) {
    rec::record("appSuspended");
    clock.advance(5'000);
    // The event is 5 s old when the wall clock goes back 3600 s, so its age becomes -3595, which
    // is below every span tried.
    clock.setWallMs(clock.wallMs() - 3'600'000);
    EXPECT_EQ(rec::lastOccur("appSuspended"), -3595);
    for (long long span : {0LL, 1LL, 40LL, 120LL}) EXPECT_TRUE(rec::hasOccurredRecently("appSuspended", span)) << span;
}

TEST_F(ShellTest, CountsAndTimesSurviveARestart) {
    for (int i = 0; i < 3; ++i) {
        rec::record("reject rating");
        clock.advance(10'000);
    }
    rec::incTimesOccured("accept rating");
    restart();
    EXPECT_EQ(rec::timesOccured("reject rating"), 3);
    EXPECT_TRUE(rec::hasOccured("reject rating"));
    EXPECT_EQ(rec::lastOccur("reject rating"), 10);
    EXPECT_EQ(rec::timesOccured("accept rating"), 1);
    EXPECT_FALSE(rec::lastOccur("accept rating").has_value());  // counted, never timed
    json file = docJson("EventRecorder");
    EXPECT_EQ(file["reject rating_n"], 3);
    // The third record falls 20 s after the start, as the loop advances 10 s after each one; the
    // last advance gives the age of 10 above. The file keeps the time in seconds under the event's
    // name and the count under the name with _n.
    EXPECT_EQ(file["reject rating"], kStartWallMs / 1000 + 20);
}

TEST_F(ShellTest, DamagedRecordsReadAsNeverHappened) {
    // Time and count are both text where numbers belong. The count reads as 0, so the next record
    // makes it 1 and replaces the bad time.
    writeDoc("EventRecorder", R"({"fullscreenAdShown":"yesterday","fullscreenAdShown_n":"many","x":1})");
    EXPECT_FALSE(rec::hasOccurredRecently("fullscreenAdShown", 1000));
    EXPECT_EQ(rec::timesOccured("fullscreenAdShown"), 0);
    rec::record("fullscreenAdShown");
    EXPECT_EQ(rec::timesOccured("fullscreenAdShown"), 1);
    EXPECT_EQ(rec::lastOccur("fullscreenAdShown"), 0);
}

TEST_F(ShellTest, RecorderUsesTheGivenStoreAndClock) {
    eng::VirtualClock other(1'000'000);
    comm_datasaver::Store store("other_recorder", false);
    rec::Recorder r(store, other);
    r.record("e");
    other.advance(3'000);
    EXPECT_EQ(r.lastOccur("e"), 3);
    EXPECT_EQ(store.get("e"), 1000);
    EXPECT_FALSE(rec::hasOccured("e"));  // the app's recorder is another one
}

}  // namespace
