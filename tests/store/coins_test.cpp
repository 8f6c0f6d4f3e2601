/*
 * Checks the coin balance, which is kept as two differently masked copies beside a ledger of
 * changes. Updates go through coinsManager, and restart() then forces the balance to be read from
 * the coins document again. The tests cover the welcome grant, damaged and out-of-range copies,
 * the limits, the change event, and a ledger whose entry ids keep one gift or purchase from
 * counting twice.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <climits>
#include <set>
#include "../shell/shell_fixture.h"
#include "engine/core/engine.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"

namespace {

class CoinsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    }
};

}  // namespace

TEST_F(CoinsTest, FreshInstallGetsTheWelcomeGrantOnceAndStoresBothCopies) {
    EXPECT_EQ(coinsManager::coins(), 10);
    // The first read of the balance already stores the grant: the file is there before any update.
    auto file = docJson("coins");
    ASSERT_TRUE(file.is_object());
    EXPECT_TRUE(file.contains("D2Ol1"));
    EXPECT_TRUE(file.contains("D201I"));
    EXPECT_NE(file["D2Ol1"], file["D201I"]);  // masked differently
    EXPECT_NE(file["D2Ol1"], 10);
    // Spent down to 0, and firstOpen is off on a later launch: no second grant.
    coinsManager::update(-10);
    app_settings::set(app_settings::firstOpen, false);
    restart();
    EXPECT_EQ(coinsManager::coins(), 0);
}

TEST_F(CoinsTest, AHandEditedCopyReadsAsZeroAndTheNextUpdateStartsFromThere) {
    coinsManager::update(5);  // 10 + 5
    restart();
    EXPECT_EQ(coinsManager::coins(), 15);
    auto file = docJson("coins");
    // Each edit touches only the first copy. Flipping bit 0x40 makes it stand for 79 while the
    // other still says 15; the text and the number beyond 32 bits are no valid copy at all. All
    // three read as 0, not as the surviving 15.
    for (auto edit : {nlohmann::json(int(file["D2Ol1"]) ^ 0x40), nlohmann::json("15"), nlohmann::json(1LL << 40)}) {
        file["D2Ol1"] = edit;
        writeDoc("coins", file.dump());
        restart();
        EXPECT_EQ(coinsManager::coins(), 0) << edit;
    }
    coinsManager::update(3);
    restart();
    EXPECT_EQ(coinsManager::coins(), 3);
}

TEST_F(CoinsTest, UpdateAnnouncesTheChangeAndOnlyAGainPlaysTheRewardSound) {
    // The announcement goes through the running engine's events.
    eng::EngineOptions o;
    o.headless = o.virtualTime = true;
    o.audio = false;
    o.docsDir = docs;
    eng::Engine engine(o);
    // Updates play their sound through the context's audio, so it has to be the fixture's own for
    // played() to see it.
    app_context::set({&clock, &profile, &audio, docs});
    std::vector<nlohmann::json> got;
    engine.events().add(coinsManager::kEventCoinsChanged, [&](const nlohmann::json& j) { got.push_back(j); });
    EXPECT_EQ(coinsManager::coins(), 10);
    coinsManager::update(0);
    coinsManager::update(-4);
    EXPECT_TRUE(audio.played().empty());
    coinsManager::update(2);
    // One event for each of the three updates, the change of 0 included; the grant given by the
    // first read announces nothing.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (nlohmann::json{{"change", 0}, {"newTotal", 10}}));
    EXPECT_EQ(got[1], (nlohmann::json{{"change", -4}, {"newTotal", 6}}));
    EXPECT_EQ(got[2], (nlohmann::json{{"change", 2}, {"newTotal", 8}}));
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_NE(audio.played()[0].find("positiveaward01.mp3"), std::string::npos);
}

TEST_F(CoinsTest, BalancesStayBetweenZeroAndTheMaximum) {
    app_settings::set(app_settings::firstOpen, false);
    // The rows with INT_MAX check that the sum is held at the maximum instead of wrapping: 10 +
    // INT_MAX does not fit an int.
    struct Case {
        int start, change, total;
    } cases[] = {
        {coinsManager::kMaxCoins, 1, coinsManager::kMaxCoins},
        {coinsManager::kMaxCoins - 1, 1, coinsManager::kMaxCoins},
        {10, INT_MAX, coinsManager::kMaxCoins},
        {coinsManager::kMaxCoins, INT_MAX, coinsManager::kMaxCoins},
        {10, INT_MIN, 0},
        {10, -11, 0},
        {10, -10, 0},
        {0, -1, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.change));
        // Reaches the start balance by a change of its own, so each row works from whatever the
        // one before left; the assert proves the start before the real change is tried.
        coinsManager::update(c.start - coinsManager::coins());
        ASSERT_EQ(coinsManager::coins(), c.start);
        coinsManager::update(c.change);
        EXPECT_EQ(coinsManager::coins(), c.total);
        restart();
        EXPECT_EQ(coinsManager::coins(), c.total);
    }
}

TEST_F(CoinsTest, AStoredBalanceOutOfRangeReadsAsTheNearestEdge) {
    app_settings::set(app_settings::firstOpen, false);
    // Both copies agree, so only the range can tell: as the masks would store them.
    for (auto [stored, reads] :
         {std::pair{INT_MAX, coinsManager::kMaxCoins}, std::pair{-5, 0}, std::pair{INT_MIN, 0}}) {
        // Each copy is the balance XORed with its own mask, so both unmask to the same number and
        // pass the comparison. The file has no ledger, so the balance can come only from these
        // copies.
        writeDoc("coins", nlohmann::json({{"D2Ol1", int32_t(uint32_t(stored) ^ 0x5A3C96E1u)},
                                          {"D201I", int32_t(uint32_t(stored) ^ 0x2D71C4B8u)}})
                              .dump());
        restart();
        EXPECT_EQ(coinsManager::coins(), reads) << stored;
        coinsManager::update(1);  // no overflow past the stored value
        EXPECT_EQ(coinsManager::coins(), std::min(reads + 1, coinsManager::kMaxCoins)) << stored;
    }
}

TEST_F(CoinsTest, EveryChangeIsALedgerEntryAndAnIdCountsOnce) {
    // From the grant of 10 the balance runs 15, 11, 14, 14, 0, 3. An empty id marks a change that
    // may repeat, while a given id counts the first time only.
    struct Step {
        int change;
        const char* why;
        const char* id;
        int balance;  // after the step
    } steps[] = {
        {5, "video", "", 15},
        {-4, "hint", "", 11},
        {3, "gift", "gift:2027-03-01", 14},
        {3, "gift", "gift:2027-03-01", 14},  // the same day's gift again: nothing
        {-20, "hint", "", 0},                // held at 0: the entry records the 14 really spent
        {3, "reward", "reward:rate", 3},
    };
    EXPECT_EQ(coinsManager::coins(), 10);
    app_settings::set(app_settings::firstOpen, false);  // a later launch: 0 is 0, not a new grant
    for (const Step& s : steps) {
        coinsManager::update(s.change, s.why, s.id);
        EXPECT_EQ(coinsManager::coins(), s.balance) << s.change << " " << s.id;
    }
    restart();
    nlohmann::json l = coinsManager::ledger();
    // Six steps leave five entries, as the repeated gift adds none, so index 3 is the hint of -20,
    // stored as -14. The grant is no entry: 10 + 5 - 4 + 3 - 14 + 3 gives the final 3.
    ASSERT_EQ(l.size(), 5u) << l.dump();
    EXPECT_EQ(l[3]["amount"], -14);
    EXPECT_EQ(l[3]["why"], "hint");
    std::set<std::string> ids;
    // Entries made with an empty id must have received one of their own, or the set would come out
    // smaller than the ledger.
    for (auto& e : l) ids.insert(e["id"].get<std::string>());
    EXPECT_EQ(ids.size(), l.size()) << "ids are unique";
    EXPECT_EQ(coinsManager::balanceOf(l), coinsManager::coins());
}

TEST_F(CoinsTest, ABalanceFromBeforeTheLedgerIsCarriedInOnce) {
    coinsManager::update(7);  // 17, then the ledger is lost as in an older version's file
    auto file = docJson("coins");
    // Only the two masked copies are left, and they say 17. The grant of 10 is counted apart from
    // the ledger, so the carried entry holds the remaining 7.
    file.erase("ledger");
    writeDoc("coins", file.dump());
    restart();
    EXPECT_EQ(coinsManager::coins(), 17);
    nlohmann::json l = coinsManager::ledger();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]["amount"], 7);
    EXPECT_EQ(l[0]["why"], "carried");
    coinsManager::update(-2);
    EXPECT_EQ(coinsManager::balanceOf(coinsManager::ledger()), 15);
}

TEST_F(CoinsTest, AnAdoptedLedgerSetsTheBalanceAndItsPurchasesAreNotCreditedAgain) {
    // Another device's entries: a purchase of 50 and a spend, merged with this device's.
    nlohmann::json merged = coinsManager::ledger();
    // A purchase entry's id is "purchase:" and the transaction id, which is how credited("T-1")
    // finds it after the merge.
    merged.push_back({{"id", "purchase:T-1"}, {"amount", 50}, {"why", "purchase"}, {"atMs", 1}});
    merged.push_back({{"id", "b:1"}, {"amount", -8}, {"why", "hint"}, {"atMs", 2}});
    ASSERT_TRUE(coinsManager::adoptLedger(merged));
    EXPECT_EQ(coinsManager::coins(), 10 + 50 - 8);
    restart();
    EXPECT_EQ(coinsManager::coins(), 52);
    EXPECT_TRUE(coinsManager::credited("T-1"));
    // The adopted entry alone stops a second credit for T-1, though this device never credited it.
    // T-2 is new, so it adds 50 to 52 and leaves its own entry.
    EXPECT_EQ(coinsManager::creditPurchase({1, "coins50", "T-1", 50}), coinsManager::Credit::alreadyCredited);
    EXPECT_EQ(coinsManager::coins(), 52);
    EXPECT_EQ(coinsManager::creditPurchase({2, "coins50", "T-2", 50}), coinsManager::Credit::credited);
    EXPECT_EQ(coinsManager::coins(), 102);
    EXPECT_TRUE(coinsManager::hasEntry("purchase:T-2"));
}

TEST(CoinBalance, IsTheGrantPlusTheEntriesFlooredOnceAtTheEnd) {
    using nlohmann::json;
    // The grant of 10 is added to every sum: 10 - 30 + 25 is 5. An entry whose amount is text or
    // absent, or that is no object, is skipped, so the fourth row is 10 + 2. A ledger that is no
    // array counts as empty.
    struct Case {
        json entries;
        int balance;
    } cases[] = {
        {json::array(), 10},
        {json::array({{{"id", "a"}, {"amount", -30}}, {{"id", "b"}, {"amount", 25}}}), 5},  // not 25: no floor midway
        {json::array({{{"id", "a"}, {"amount", -30}}}), 0},
        {json::array({{{"id", "a"}, {"amount", "5"}}, {{"id", "b"}}, json(3), {{"id", "c"}, {"amount", 2}}}), 12},
        {json::array({{{"id", "a"}, {"amount", 9'999'999}}, {{"id", "b"}, {"amount", 5}}}), coinsManager::kMaxCoins},
        {json("damaged"), 10},
    };
    for (const Case& c : cases) EXPECT_EQ(coinsManager::balanceOf(c.entries), c.balance) << c.entries.dump();
}
