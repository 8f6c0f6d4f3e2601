#include <ctime>
#include "lifecycle_env.h"
#include "remote/MyNotifications.h"
#include "settings/app_settings.h"

using namespace lifetest;
namespace N = MyNotifications;

namespace MyNotifications {
void PrintTo(const Planned& p, std::ostream* os) { *os << p.seconds << " " << p.text; }
}  // namespace MyNotifications

namespace {

// Seconds from now and text of every pending notification, soonest first.
std::vector<N::Planned> pending(eng::Engine& e) {
    std::vector<N::Planned> out;
    for (auto& n : e.services().notifications().pending())
        out.push_back({(n["fireAtWallMs"].get<int64_t>() - e.clock().wallMs()) / 1000, n["text"]});
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
    return out;
}

// A local time on Ramadan day d of a season starting 1 March 2025 00:00:01, read six hours
// ahead: from 18:00 on 28 February + d - 1 to 18:00 on 28 February + d.
std::string onDay(int day, int hour) {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 28 + day - (hour >= 18 ? 1 : 0);
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

TEST(NotificationPlan, BeforeRamadanAndAfterASolve) {
    auto before = N::plan(false, 712801, 0);
    EXPECT_TRUE(before.replaces);
    EXPECT_EQ(before.items, (std::vector<N::Planned>{{712801, N::kTextStart},
                                                     {712801 + 86400 - 600, N::kTextBeforeStart},
                                                     {712801 + 2 * 86400 - 600, N::kTextBeforeStart}}));
    // Once Ramadan has started only a solve plans.
    EXPECT_FALSE(N::plan(false, 0, 1).replaces);
    EXPECT_FALSE(N::plan(false, -5000, 3).replaces);
    struct Case {
        int day;
        std::vector<N::Planned> items;
    };
    const int64_t d1 = 86400 - 600, d2 = 2 * 86400 - 600, d3 = 3 * 86400 - 600;
    for (const Case& c : {Case{-4, {{d1, N::kTextDaily}, {d2, N::kTextDaily}, {d3, N::kTextDaily}}},
                          Case{5, {{d1, N::kTextDaily}, {d2, N::kTextDaily}, {d3, N::kTextDaily}}},
                          Case{28, {{d1, N::kTextDaily}, {d2, N::kTextPrize}, {d3, N::kTextPrize}}},
                          Case{31, {{d1, N::kTextPrize}}}, Case{32, {}}, Case{45, {}}}) {
        SCOPED_TRACE(c.day);
        auto p = N::plan(true, -1, c.day);
        EXPECT_TRUE(p.replaces);  // even an empty plan clears the old one
        EXPECT_EQ(p.items, c.items);
    }
}

TEST_F(LifecycleTest, StartBeforeRamadanPlansTheStartAndTheTwoDaysAfter) {
    start();  // 20 February 12:00, six hours ahead is 18:00: 8 days, 6 hours and 1 second to go
    const int64_t t = 8 * 86400 + 6 * 3600 + 1;
    EXPECT_EQ(pending(*engine), (std::vector<N::Planned>{{t, N::kTextStart},
                                                         {t + 86400 - 600, N::kTextBeforeStart},
                                                         {t + 2 * 86400 - 600, N::kTextBeforeStart}}));
    auto first = engine->services().notifications().pending()[0];
    EXPECT_EQ(first["badge"], 1);
    EXPECT_EQ(first["sound"], "noti.mp3");
    // A second start replaces the plan instead of adding to it.
    start();
    EXPECT_EQ(pending(*engine).size(), 3u);
    // They fire on the device clock, and the dump tells them.
    ASSERT_EQ(run("waitNotification"), "");
    auto d = dump()["notifications"];
    ASSERT_EQ(d["delivered"].size(), 1u);
    EXPECT_EQ(d["delivered"][0]["text"], N::kTextStart);
    EXPECT_FALSE(d["delivered"][0]["onDesktop"].get<bool>());  // headless: recorded only
    EXPECT_EQ(engine->audio().played().back(), "sounds/noti.mp3");
    EXPECT_EQ(d["pending"].size(), 2u);
    EXPECT_EQ(d["pending"][0]["inSeconds"], 86400 - 600);
}

TEST_F(LifecycleTest, ASolvedClueReplacesThePlanUpToDay32) {
    struct Case {
        int day;
        size_t planBefore;
        std::vector<N::Planned> after;
    };
    for (const Case& c : {Case{31, 2, {{86400 - 600, N::kTextPrize}}}, Case{32, 1, {}}}) {
        SCOPED_TRACE(c.day);
        // The day before, a solve in the afternoon plans the next days at ten to one.
        Launch l;
        l.deviceTime = onDay(c.day - 1, 13);
        start(l);
        EXPECT_EQ(dump()["clock"]["ramadanDay"], c.day - 1);
        services::get().notifications().notifyNewPuzzle(true);
        // Noon of the day: what is left of that plan is still pending, and a start leaves it.
        l.deviceTime = onDay(c.day, 12);
        start(l);
        EXPECT_EQ(dump()["clock"]["ramadanDay"], c.day);
        EXPECT_EQ(pending(*engine).size(), c.planBefore);
        services::get().notifications().notifyNewPuzzle(true);
        EXPECT_EQ(pending(*engine), c.after);
        std::filesystem::remove(eng::joinPath(docs, "local_notifications.json"));
    }
}

TEST_F(LifecycleTest, RemindersOffOrPrizeRegisteredPlanNothingAndKeepWhatWasPlanned) {
    for (auto key : {app_settings::localNotiOn, app_settings::showReg4Prize}) {
        SCOPED_TRACE(key.stored);
        start();
        ASSERT_EQ(pending(*engine).size(), 3u);
        app_settings::set(key, false);
        stop();
        start();
        EXPECT_EQ(pending(*engine).size(), 3u);
        services::get().notifications().notifyNewPuzzle(true);
        EXPECT_EQ(pending(*engine).size(), 3u);
        ASSERT_EQ(run("waitNotification"), "");
        EXPECT_EQ(dump()["notifications"]["delivered"].size(), 1u);  // planned earlier, still fires
        app_settings::set(key, true);
        std::filesystem::remove(eng::joinPath(docs, "local_notifications.json"));
    }
}

// Once the prize details were sent, nothing is planned before Ramadan on a schedule of nothing:
// not at start, not after a solve, not at the next start.
TEST_F(LifecycleTest, AfterThePrizeDetailsWereSentNoReminderIsPlannedBeforeRamadan) {
    for (bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        std::filesystem::remove(eng::joinPath(docs, "local_notifications.json"));
        writeDoc("settings", {{"firstOpen", false}, {"showReg4Prize", !sent}});
        start();
        EXPECT_EQ(pending(*engine).size(), sent ? 0u : 3u);
        services::get().notifications().notifyNewPuzzle(true);
        EXPECT_EQ(pending(*engine).size(), sent ? 0u : 3u);
        stop();
        start();
        EXPECT_EQ(pending(*engine).size(), sent ? 0u : 3u);
        stop();
    }
}

TEST_F(LifecycleTest, ADamagedScheduleIsKeptAsideAndItsGoodEntriesStay) {
    start();
    ASSERT_EQ(pending(*engine).size(), 3u);
    stop();
    std::string file = eng::joinPath(docs, "local_notifications.json");
    auto items = nlohmann::json::parse(*eng::readFile(file));
    items.push_back("not a notification");
    items.push_back({{"fireAtWallMs", "soon"}, {"text", "x"}});
    ASSERT_TRUE(eng::writeFileAtomic(file, items.dump()));
    // With reminders off nothing is planned at start: what reads is what stays.
    writeDoc("settings", {{"localNotiOn", false}, {"firstOpen", false}});
    Launch l;
    start(l);
    EXPECT_EQ(pending(*engine).size(), 3u);
    EXPECT_EQ(eng::readFile(file + ".unreadable").value_or(""), items.dump());
    stop();
    // Damaged again: a copy of its own; the first one kept is never replaced.
    ASSERT_TRUE(eng::writeFileAtomic(file, "[{\"fireAtWallMs\": 17"));
    start(l);
    EXPECT_TRUE(pending(*engine).empty());
    EXPECT_EQ(eng::readFile(file + ".unreadable").value_or(""), items.dump());
    EXPECT_EQ(eng::readFile(file + ".unreadable.2").value_or(""), "[{\"fireAtWallMs\": 17");
}

TEST_F(LifecycleTest, AnEntryWithMembersOfTheWrongTypeStillFires) {
    writeDoc("settings", {{"localNotiOn", false}, {"firstOpen", false}});
    Launch l;
    start(l);
    const int64_t soon = engine->clock().wallMs() + 60000;
    stop();
    std::string file = eng::joinPath(docs, "local_notifications.json");
    nlohmann::json items = {
        {{"id", "x"},
         {"fireAtWallMs", soon},
         {"text", "لغز جديد"},
         {"sound", 5},
         {"title", 7},
         {"icon", {1}},
         {"custom", 5},
         {"badge", "1"}},
        {{"id", 2}, {"fireAtWallMs", soon + 1000}, {"text", "الثاني"}, {"sound", true}, {"custom", {{"day", 2}}}},
    };
    ASSERT_TRUE(eng::writeFileAtomic(file, items.dump()));
    start(l);
    ASSERT_EQ(pending(*engine).size(), 2u);
    auto shown = dump()["notifications"]["pending"];
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["badge"], 0);  // "1" is no number
    EXPECT_EQ(shown[1]["sound"], "");
    // The next one planned gets an id after those held, whatever their type.
    EXPECT_EQ(engine->services().notifications().schedule(3600, {"بعد", 1, "", {}}), 3);
    ASSERT_EQ(run("waitNotification"), "");
    ASSERT_EQ(run("waitNotification"), "");
    auto delivered = dump()["notifications"]["delivered"];
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0]["text"], "لغز جديد");
    EXPECT_EQ(delivered[1]["text"], "الثاني");
}

TEST_F(LifecycleTest, WithoutNetworkTimeNothingIsPlannedNorGiven) {
    Launch l;
    l.timeUrl = "http://127.0.0.1:9/";  // nothing answers there
    start(l);
    ASSERT_EQ(run("settle 5000"), "");
    wait(60000);
    EXPECT_FALSE(dump()["clock"]["synced"].get<bool>());
    EXPECT_TRUE(pending(*engine).empty());
    EXPECT_EQ(app_settings::getInt(app_settings::lastOpenedDay), 0);
    // The entrance-ad rule does not wait for the clock.
    EXPECT_FALSE(app_settings::getBool(app_settings::firstOpen));
}
