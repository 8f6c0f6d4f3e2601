#include "engine/services/services.h"
#include "puzzle_env.h"
#include "scenes/puzzle/hintOffers.h"
#include "social/comm_follow.h"
#include "store/storeOverlay.h"

using namespace puzzletest;

namespace {

constexpr int kReveal = 0, kRight = 1;
namespace st = app_settings;

// An overlay that keeps what it was opened with.
class StoreStub : public eng::Scene {
public:
    static inline std::vector<nlohmann::json> opened;
    void create(const nlohmann::json& p) override { opened.push_back(p); }
};

class OfferTest : public PuzzleFlow {
protected:
    void SetUp() override {
        PuzzleFlow::SetUp();
        StoreStub::opened.clear();
    }
    void withStore() {
        engine_->scenes().registerScene(storeOverlay::kName, [] { return std::make_unique<StoreStub>(); });
    }
    // Taps the reveal button with no coins left and waits for whatever comes.
    void askForHint(int button = kReveal) {
        tapHint(button);
        wait(300);
    }
    nlohmann::json popup() { return dump()["popup"]; }
    void answer(const std::string& id) {
        const nlohmann::json p = popup();
        for (auto& b : p["buttons"])
            if (b["id"] == id) {
                tapAt(b["centre"]);
                wait(300);
                return;
            }
        ADD_FAILURE() << "no button " << id;
    }
    std::vector<std::string> openedLinks() {
        std::vector<std::string> out;
        for (auto& o : engine_->services().record()["opened"])
            out.push_back(o.is_string() ? o.get<std::string>() : o.value("url", ""));
        return out;
    }
};

}  // namespace

TEST_F(OfferTest, AHintChargesAndSoundsOnlyWhenItHadAnEffect) {
    open(2, "p2:7-10");  // a plain picture: one decoy in play
    clearPlayed();
    askForHint(kRight);
    EXPECT_EQ(puzzle()["coins"], "9");
    EXPECT_EQ(timesPlayed("hintRemove2.mp3"), 1);
    askForHint(kRight);  // nothing left to remove
    EXPECT_EQ(puzzle()["coins"], "9");
    EXPECT_EQ(timesPlayed("hintRemove2.mp3"), 1);
    // The use is reported either way.
    int reports = 0;
    for (auto& e : analytics_->events)
        if (e.value("category", "") == "Hints") {
            ++reports;
            EXPECT_EQ(e["action"], "level2");
            EXPECT_EQ(e["label"], "فأر");
        }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(analytics_->count("hintAvailClicked"), 1);
}

TEST_F(OfferTest, TheExactBalanceReachingZeroReportsHintNotAvailOnce) {
    open(1, "p1:1|10");
    setCoins(1);
    askForHint();
    EXPECT_EQ(coinsManager::coins(), 0);
    EXPECT_EQ(analytics_->count("hintNotAvail"), 1);
    EXPECT_EQ(analytics_->count("hintNotAvailClicked"), 0);
    askForHint();  // too poor now: no hint, no offer without a synced clock
    EXPECT_EQ(coinsManager::coins(), 0);
    EXPECT_EQ(overlay(), "");
    EXPECT_EQ(analytics_->count("hintNotAvailClicked"), 1);
    setCoins(1);
    askForHint();
    EXPECT_EQ(coinsManager::coins(), 0);
    EXPECT_EQ(analytics_->count("hintNotAvail"), 1);  // once for the install
    int fixed = 0;
    const nlohmann::json p = puzzle();
    for (auto& sl : p["slots"]) fixed += sl["fixed"] == true;
    EXPECT_EQ(fixed, 2);
}

TEST_F(OfferTest, OffersComeInTheirOrderWithTheirCountersAndAnswers) {
    syncClock();
    open(1, "p1:1|10");
    setCoins(0);
    // Each free offer, declined twice, is not made a third time; the next one in the list comes.
    // The phone has Instagram, the first network of the follow links.
    struct Step {
        const char* text;
        st::Key counter;
    };
    const std::string follow = "هل تريد متابعة صفحتنا على إنستغرام والحصول على ٣ مساعدات ؟";
    for (const Step& s :
         {Step{"هل تريد الحصول على 3 مساعدات مقابل تقييم اللعبة ب 5 نجوم أو إضافة تعليق", st::rateSuggested},
          Step{follow.c_str(), st::followSuggested}}) {
        for (int i = 1; i <= 2; ++i) {
            askForHint();
            ASSERT_EQ(overlay(), "popup_scene") << s.text << i;
            EXPECT_EQ(popup()["title"], "مساعدة مجانية");
            EXPECT_EQ(popup()["text"], s.text);
            answer("negative");
            EXPECT_EQ(st::getInt(s.counter), i);
        }
    }
    askForHint();
    EXPECT_EQ(overlay(), "");  // no store, no video, not Android
    // Share, once the store exists: yes opens its share panel, where the reward is paid.
    withStore();
    askForHint();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(popup()["text"], "هل تريد الحصول على 3 مساعدات مقابل نشر اللعبة");
    answer("positive");
    EXPECT_EQ(st::getInt(st::shareSuggested), 1);
    ASSERT_EQ(StoreStub::opened.size(), 1u);
    EXPECT_EQ(StoreStub::opened[0], (nlohmann::json{{"method", "share"}}));
    EXPECT_EQ(overlay(), storeOverlay::kName);
    EXPECT_EQ(coinsManager::coins(), 0);
    engine_->scenes().hideOverlay();
    wait(10);
    // A video carries the name of the hint that was tapped; yes shows it and applies nothing.
    st::set(st::shareTimes, 1);
    struct Video : services::RewardedVideo {
        int videos = 0;
        bool isAvailable() override { return true; }
        void show() override { ++videos; }
    };
    const int& videos = services::get().emplace<Video>().videos;
    const std::string row = rowValue();
    askForHint();
    EXPECT_EQ(popup()["title"], "كشف حرف");
    EXPECT_EQ(popup()["text"], "هل تريد كشف حرف مقابل مشاهدة فيديو قصير؟");
    answer("positive");
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(rowValue(), row);
    askForHint(kRight);
    EXPECT_EQ(popup()["title"], "حذف أحرف");
    answer("negative");
    EXPECT_EQ(videos, 1);
}

TEST_F(OfferTest, YesToFollowingOpensThePageAndPaysThreeCoinsEightSecondsLater) {
    syncClock();
    st::set(st::rateTimes, 1);  // rated already: following comes first
    open(1, "p1:1|10");
    setCoins(0);
    askForHint();
    const std::string link = comm_follow::getMyNetworkLink().value_or("");
    ASSERT_FALSE(link.empty());
    answer("positive");
    EXPECT_EQ(st::getInt(st::followSuggested), 1);
    EXPECT_EQ(st::getInt(st::followUsCount), 1);
    EXPECT_EQ(openedLinks().back(), link);
    wait(200 + 8000 - 300 - 1);  // counted from the answer, 200 ms after the release
    EXPECT_EQ(coinsManager::coins(), 0);
    wait(1);
    EXPECT_EQ(coinsManager::coins(), 3);
    // Having followed, the player is not asked to again.
    setCoins(0);
    askForHint();
    EXPECT_EQ(overlay(), "");
}

TEST_F(OfferTest, YesToRatingOpensTheRatingPageAndPaysThreeCoinsFiveSecondsLaterOnce) {
    syncClock();
    open(1, "p1:1|10");
    setCoins(0);
    askForHint();
    answer("positive");
    EXPECT_EQ(openedLinks().back(), app_configuration::getString(app_configuration::appRatingPageKey));
    EXPECT_EQ(st::getInt(st::rateSuggested), 1);
    EXPECT_EQ(st::getInt(st::rateTimes), 1);
    // Paid even when the player has left the screen by then.
    ASSERT_EQ(run("key back"), "");
    wait(200 + 5000 - 300 - 1);
    EXPECT_EQ(coinsManager::coins(), 0);
    wait(1);
    EXPECT_EQ(coinsManager::coins(), 3);
    // Having rated, the player is not asked again: the next offer comes instead.
    open(1, "p1:1|10");
    setCoins(0);
    askForHint();
    EXPECT_EQ(popup()["text"], "هل تريد متابعة صفحتنا على إنستغرام والحصول على ٣ مساعدات ؟");
}

TEST_F(OfferTest, DuringTheStoreReviewTheShareOfferComesFirstAndBackCountsNothing) {
    config("ReviewDate4=\"10 July 2030 16:00:00\"");
    syncClock();
    withStore();
    open(1, "p1:1|10");
    setCoins(0);
    askForHint();
    ASSERT_EQ(overlay(), "popup_scene");
    EXPECT_EQ(popup()["text"], "هل تريد الحصول على 3 مساعدات مقابل نشر اللعبة");
    ASSERT_EQ(run("key back"), "");
    wait(300);
    EXPECT_EQ(overlay(), "");
    EXPECT_EQ(scene(), "scene_puzzle");  // the popup took Back
    EXPECT_EQ(st::getInt(st::shareSuggested), 0);
    EXPECT_TRUE(StoreStub::opened.empty());
}

TEST_F(OfferTest, OnAndroidTheOfferWallIsAskedForCoinsAndOfferedLast) {
    start("android");
    struct Wall : services::Offerwall {
        int refreshes = 0;
        bool wallShown = false;
        bool isPresent() override { return true; }
        void showOfferwall() override { wallShown = true; }
        void refreshCoins(std::function<void(int)> credit) override {
            ++refreshes;
            credit(0);
        }
    };
    Wall& wall = services::get().emplace<Wall>();
    const int& refreshes = wall.refreshes;
    const bool& wallShown = wall.wallShown;
    open(1, "p1:1|10");
    EXPECT_EQ(refreshes, 1);  // as the screen shows
    setCoins(0);
    askForHint();
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(popup()["title"], "كشف حرف");
    EXPECT_EQ(popup()["text"], "هل تريد الحصول على عدة مساعدات مقابل تحميل تطبيق وتشغيله؟");
    answer("positive");
    EXPECT_TRUE(wallShown);
    EXPECT_EQ(hintOffers::choose(), hintOffers::Offer::offerwall);
}
