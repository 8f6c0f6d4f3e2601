/*
 * Plays the store in a started game through tool commands and timed waits, then checks what the
 * dump, the coin balance, the purchase ledger and the files on disk say. The fixture brings up the
 * game, the store scene and the purchase service in that order, and can restart them over the same
 * documents directory, so that what survives comes from the files. Most purchases go through the
 * simulated store, which delivers some time after the sheet's answer; one test puts in a store
 * that delivers at once. Balances are compared with one read before the purchase, not with fixed
 * totals.
 */
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include "../menus/menu_env.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine/text/text_layout.h"
#include "scenes/menus/menuWidgets.h"
#include "../support/file_size_limit.h"
#include "scenes/store/popup_GetHints.h"
#include "scenes/store/storeSteps.h"
#include "store/coinsManager.h"
#include "store/freeRewards.h"
#include "store/iap.h"
#include "store/simulatedBilling.h"
#include "store/storeOverlay.h"

using nlohmann::json;

namespace {

// Whether a video is ready decides if the store offers the video row, and also if the store stays
// open after a credit.
struct Video : services::RewardedVideo {
    bool ready = true;
    int shown = 0;
    bool isAvailable() override { return ready; }
    void show() override { ++shown; }
};

class StoreTest : public menutest::MenuTest {
protected:
    void TearDown() override {
        // The purchase service goes before the game it works with, the same order as in a restart.
        iap::reset();
        MenuTest::TearDown();
    }
    // The game started as start-up does, with the store and its purchases.
    void startStore(const menutest::Launch& l = menutest::Launch()) {
        // The purchase state is not part of the game object, so it is cleared here for tests that
        // start more than once. Loading comes last, when the game and the store scene are in
        // place.
        iap::reset();
        start(l);
        engine->scenes().registerScene(storeOverlay::kName, popup_GetHints::make);
        storeSteps::addSteps();
        iap::load();
    }
    // As if the app died and started again.
    void restartStore(const menutest::Launch& l = menutest::Launch()) {
        // Nothing is removed from the documents directory: the ledger and the simulated store's
        // file are what the next start finds.
        iap::reset();
        stop();
        startStore(l);
    }
    // Opens the overlay and lets it settle before a test taps in it. The assertion returns from
    // this helper alone, so the calling test goes on after a failure.
    void openStore(const std::string& method = "all") {
        storeOverlay::open(method);
        wait(700);
        ASSERT_EQ(overlay(), storeOverlay::kName);
    }
    // A fresh snapshot at each call: after a wait or a tap it has to be asked for again.
    json store() { return dump()["store"]; }
    std::vector<std::string> rowKinds() {
        std::vector<std::string> k;
        // Copied into a local first, because a loop straight over a part of the temporary dump
        // would run on a destroyed object.
        json rows = store()["overlay"]["rows"];
        for (auto& r : rows) k.push_back(r["kind"]);
        return k;
    }
    std::vector<std::string> rowPrices() {
        std::vector<std::string> p;
        json rows = store()["overlay"]["rows"];
        for (auto& r : rows) p.push_back(r["price"]);
        return p;
    }
    json ledger() { return coinsManager::purchaseLedger(); }
    // The store opened on its purchase panel and the 50 pack tapped: the balance before.
    int startBuyingThe50Pack() {
        startStore();
        // Past the 400 ms that the product list takes, so the pack can be bought.
        wait(500);
        const int before = coinsManager::coins();
        openStore();
        EXPECT_EQ(run("tapName store.row.buy"), "");
        EXPECT_EQ(run("tapName store.pack.nasma_ramadan2_hints_3"), "");
        return before;
    }
    // Buys through the tool commands, without opening the overlay. An empty result means the
    // command was accepted. It returns right after the answer, before the delivery, so the caller
    // chooses how long to wait or when to restart.
    void buy(const std::string& id, const std::string& answer) {
        ASSERT_EQ(run("purchase " + id), "");
        ASSERT_EQ(run("purchaseSheet " + answer), "");
    }
};

// One player's situation and the rows expected for it, in order. An empty timeUrl keeps the
// launch's own default.
struct RowCase {
    const char* what;
    std::string device;
    json settings;
    bool video;
    std::vector<std::string> sets;
    std::string timeUrl;
    std::vector<std::string> rows;
};

TEST_F(StoreTest, EachRowShowsWhenItsConditionHoldsAndThePanelKeepsToFourRows) {
    const std::string review = "ReviewDate4=\"10 July 2030 16:00:00\"";
    // The cap shows in the first case: rate, share, follow and video fill the four rows and buy is
    // left out. In the review period rate goes, and buy comes in as the fourth.
    const std::vector<RowCase> cases = {
        {"new player with a video", "iphone8", json::object(), true, {}, "", {"rate", "share", "follow", "video"}},
        {"rated and shared once",
         "iphone8",
         {{"rateTimes", 1}, {"shareTimes", 1}},
         false,
         {},
         "",
         {"share", "follow", "buy"}},
        {"review period", "iphone8", json::object(), true, {review}, "", {"share", "follow", "video", "buy"}},
        {"everything used",
         "iphone8",
         {{"rateTimes", 1}, {"shareTimes", 2}, {"followUsCount", 2}},
         false,
         {},
         "",
         {"buy"}},
        {"android, clock not synced", "android", json::object(), false, {}, menutest::kNoTimeServer, {"offerwall"}},
        {"android, review, not synced", "android", json::object(), false, {review}, menutest::kNoTimeServer, {"none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stopped before its directory is emptied, so each case starts without the counters and
        // the ledger of the one before.
        stop();
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        json s = c.settings;
        s["firstOpen"] = false;
        setSettings(s);
        menutest::Launch l;
        l.device = c.device;
        l.sets = c.sets;
        if (!c.timeUrl.empty()) l.timeUrl = c.timeUrl;
        startStore(l);
        // Set after the start but before the store opens, since the rows are read from the opened
        // overlay.
        services::get().emplace<Video>().ready = c.video;
        openStore();
        EXPECT_EQ(rowKinds(), c.rows) << store().dump();
        engine->scenes().hideOverlay();
    }
    // The row of nothing-to-offer closes the store.
    openStore();
    // The game of the last case is still running: android in review without a synced clock, whose
    // single row is this one.
    ASSERT_EQ(run("tapName store.row.none"), "");
    wait(400);
    EXPECT_EQ(overlay(), "");
}

TEST_F(StoreTest, PricesAreTheStoresOnceItsListArrivedAndTheFallbackBefore) {
    startStore();
    storeOverlay::open("all");
    wait(50);  // the list comes 400 ms after the start
    ASSERT_EQ(run("tapName store.row.buy"), "");
    // The fallback prices carry no currency sign, which tells them apart from the store's own
    // below.
    EXPECT_EQ(rowPrices(), (std::vector<std::string>{"1.99", "6.99", "9.99"}));
    EXPECT_TRUE(store()["prices"].empty());
    engine->scenes().hideOverlay();
    // With the 50 ms above this makes 550 ms, past the list's arrival. The overlay is closed and
    // opened anew to show the new prices.
    wait(500);
    openStore();
    ASSERT_EQ(run("tapName store.row.buy"), "");
    EXPECT_EQ(rowPrices(), (std::vector<std::string>{"$1.99", "$6.99", "$9.99"}));
    // Each price is set in one face, its currency sign with its digits.
    auto* o = engine->scenes().overlayScene();
    ASSERT_TRUE(o);
    int prices = 0;
    // A std::function, because the lambda has to call itself to walk down the groups.
    std::function<void(const eng::DisplayObject&)> visit = [&](const eng::DisplayObject& d) {
        if (auto* t = dynamic_cast<const eng::Text*>(&d); t && d.name == "store.price") {
            ++prices;
            EXPECT_EQ(eng::text::layout(t->text(), t->style())->faces.size(), 1u) << t->text();
        }
        if (d.isGroup())
            for (size_t i = 0; i < static_cast<const eng::Group&>(d).numChildren(); ++i)
                visit(*static_cast<const eng::Group&>(d).child(i));
    };
    visit(o->view());
    // Without this count the check on faces would also pass if no price text were found.
    EXPECT_EQ(prices, 3);
}

TEST_F(StoreTest, AProductListWithStrangeEntriesKeepsTheGoodOnesAndFallsBackForTheRest) {
    startStore();
    // The first load has already taken its product list from the settings, so the service is reset
    // and loaded again after they change.
    iap::reset();
    build_settings::loadText(R"({"billing": {"simulator": {"products": [
        {"id": "nasma_ramadan2_hints_2", "price": "1,99 €"},
        {"id": "nasma_ramadan2_hints_3", "price": 6.99},
        {"id": "someone_elses_pack", "price": "0.99"},
        "nonsense"]}}})");
    iap::load();
    wait(500);
    // One entry is left: a price that is a number, an id the game does not sell and an element
    // that is no object are each dropped without spoiling the good one.
    EXPECT_EQ(store()["prices"], json({{"nasma_ramadan2_hints_2", "1,99 €"}}));
    openStore();
    ASSERT_EQ(run("tapName store.row.buy"), "");
    // The 6.99 here is the fallback, not the number in the list; the check on prices above shows
    // that entry was not taken.
    EXPECT_EQ(rowPrices(), (std::vector<std::string>{"1,99 €", "6.99", "9.99"}));
    // The store refuses what it does not list: nothing credited, the waiting image goes.
    const int before = coinsManager::coins();
    // This pack's entry was dropped for its numeric price, so the store does not know it although
    // the panel still offers it.
    ASSERT_EQ(run("tapName store.pack.nasma_ramadan2_hints_3"), "");
    wait(100);
    EXPECT_FALSE(store()["waiting"]);
    EXPECT_EQ(coinsManager::coins(), before);
}

TEST_F(StoreTest, BuyingThe50PackFromTheSheetCreditsItOnceAndClosesTheStore) {
    const int before = startBuyingThe50Pack();
    EXPECT_TRUE(store()["waiting"]);
    EXPECT_EQ(store()["sheet"]["product"], "nasma_ramadan2_hints_3");
    EXPECT_TRUE(hasText("شراء"));
    EXPECT_TRUE(hasText("إلغاء"));
    ASSERT_EQ(run("tapName purchaseSheet.approve"), "");
    // Long enough for the delivery, the credit and the finishing of the transaction.
    wait(1000);
    EXPECT_EQ(coinsManager::coins(), before + 50);
    EXPECT_FALSE(store()["waiting"]);
    EXPECT_TRUE(store()["unfinished"].empty());
    ASSERT_EQ(ledger().size(), 1u);
    EXPECT_EQ(ledger()[0]["product"], "nasma_ramadan2_hints_3");
    EXPECT_EQ(ledger()[0]["coins"], 50);
    EXPECT_EQ(overlay(), "");  // the balance changed and no video is ready
}

// Bought coins fly from the purchase panel to the balance and are gone once there.
TEST_F(StoreTest, BoughtCoinsFlyToTheBalance) {
    const int before = startBuyingThe50Pack();
    ASSERT_EQ(run("tapName purchaseSheet.approve"), "");
    // Looks every 50 ms, for 1500 ms at most, to stop close to the moment of the credit. One long
    // wait could end after the coins had landed.
    for (int i = 0; i < 30 && coinsManager::coins() == before; ++i) wait(50);
    ASSERT_EQ(coinsManager::coins(), before + 50);
    auto flying = [&] {
        size_t n = 0;
        // The coins are children of the stage's top group, not of the overlay, so they are counted
        // there by name.
        eng::Group& top = engine->stage().top();
        for (size_t i = 0; i < top.numChildren(); ++i) n += top.child(i)->name == "store.flyingCoin";
        return n;
    };
    EXPECT_GE(flying(), 3u);
    wait(2000);
    EXPECT_EQ(flying(), 0u);
}

TEST_F(StoreTest, ACancelledOrFailedPurchaseCreditsNothingAndRemovesTheWaitingImage) {
    for (std::string answer : {"cancel", "fail"}) {
        SCOPED_TRACE(answer);
        startStore();
        const int before = coinsManager::coins();
        ASSERT_EQ(run("purchase nasma_ramadan2_hints_4"), "");
        // The image waits for the store's answer even though the purchase came from a command and
        // no overlay is open.
        EXPECT_TRUE(store()["waiting"]);
        ASSERT_EQ(run("purchaseSheet " + answer), "");
        EXPECT_TRUE(store()["sheet"].is_null());
        wait(1000);
        EXPECT_FALSE(store()["waiting"]);
        EXPECT_EQ(coinsManager::coins(), before);
        EXPECT_TRUE(ledger().empty());
        EXPECT_TRUE(store()["unfinished"].empty());
    }
    // The last answer closed the sheet, so a further one has nothing to act on and the command
    // returns an error text.
    EXPECT_NE(run("purchaseSheet approve"), "");  // no sheet
}

TEST_F(StoreTest, APurchaseThatCompletesAfterARestartIsCreditedOnce) {
    for (std::string answer : {"approve", "pending"}) {
        SCOPED_TRACE(answer);
        stop();
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        startStore();
        const int before = coinsManager::coins();
        buy(iap::IAP_HINTS2, answer);
        // Short of the simulated store's delivery time, so the game stops with the payment
        // recorded and no coins given.
        wait(100);  // paid, not yet delivered
        ASSERT_EQ(store()["unfinished"].size(), 1u);
        restartStore();
        EXPECT_EQ(coinsManager::coins(), before);
        wait(1000);  // delivered again, with no request pending
        EXPECT_EQ(coinsManager::coins(), before + 12);
        EXPECT_TRUE(store()["unfinished"].empty());
        // The second restart shows that the finished transaction does not come back: still 12
        // coins and one ledger line.
        restartStore();
        wait(1000);
        EXPECT_EQ(coinsManager::coins(), before + 12);
        EXPECT_EQ(ledger().size(), 1u);
    }
}

// A store that delivers what the test says.
struct FakeStore : purchases::Service {
    // Set by init, so the service has to be loaded before deliver is called: calling an empty
    // function would throw.
    Listener listener;
    std::vector<std::string> bought, finished;
    void init(const std::string&, Listener l) override { listener = std::move(l); }
    bool isActive() const override { return true; }
    bool canMakePurchases() const override { return true; }
    bool canLoadProducts() const override { return true; }
    void loadProducts(const std::vector<std::string>&) override {}
    void purchase(const std::string& id) override { bought.push_back(id); }
    void finishTransaction(const std::string& id) override { finished.push_back(id); }
    // Calls the listener directly, so the credit can be checked on the next line without a wait.
    void deliver(const std::string& id, const std::string& product, const std::string& state) {
        purchases::StoreEvent ev;
        ev.transaction = purchases::Transaction{id, product, state, 1};
        listener(ev);
    }
};

TEST_F(StoreTest, ATransactionIsCreditedByItsOwnProductAndOnlyOnce) {
    startStore();
    auto fake = std::make_unique<FakeStore>();
    // Taken before ownership moves to the purchase service. It stays good as long as the service
    // keeps this store, so the test must not reset it before the last use.
    FakeStore& s = *fake;
    // The running service is dropped first, then the fake is put in, and only then does loading
    // hand it a listener.
    iap::reset();
    iap::useService(std::move(fake));
    iap::load();
    const int before = coinsManager::coins();
    std::vector<std::string> done;
    iap::purchase(iap::IAP_HINTS2, [&](const std::string& id) { done.push_back(id); });
    EXPECT_EQ(s.bought, std::vector<std::string>{iap::IAP_HINTS2});
    s.deliver("t1", iap::IAP_HINTS4, purchases::kPurchased);
    s.deliver("t1", iap::IAP_HINTS4, purchases::kPurchased);  // delivered again
    // The request was for IAP_HINTS2 but the transaction names IAP_HINTS4, so 100 coins are due
    // and not 12. The second delivery has the same id and adds nothing.
    EXPECT_EQ(coinsManager::coins(), before + 100);
    EXPECT_EQ(done, std::vector<std::string>{iap::IAP_HINTS4});
    // The repeat is finished again though it paid nothing; otherwise the store would have reason
    // to go on delivering it.
    EXPECT_EQ(s.finished, (std::vector<std::string>{"t1", "t1"}));
    // Paid for something the game does not sell: nothing credited, left with the store.
    s.deliver("t2", "nasma_ramadan9_hints_9", purchases::kPurchased);
    EXPECT_EQ(coinsManager::coins(), before + 100);
    // Still the two entries of t1: an unknown product is not finished, so the payment stays open
    // with the store.
    EXPECT_EQ(s.finished.size(), 2u);
    EXPECT_FALSE(iap::waiting());
}

TEST_F(StoreTest, ADamagedLedgerIsKeptAsideAndCreditsGoOn) {
    // Written before the start, so the game meets a purchases member of the wrong type when it
    // first needs the ledger.
    writeDoc("coins", R"({"purchases": "not a list"})");
    startStore();
    const int before = coinsManager::coins();
    buy(iap::IAP_HINTS3, "approve");
    wait(1000);
    EXPECT_EQ(coinsManager::coins(), before + 50);
    EXPECT_EQ(ledger().size(), 1u);
    json file = json::parse(*eng::readFile(eng::joinPath(docs, "coins")));
    // The old value moves to a member of its own, while purchases becomes a proper list with the
    // new credit in it.
    EXPECT_EQ(file["purchases.damaged"], "not a list");
}

// On every screen the store keeps a phone's size at most and stands between the header bar and
// the banner.
TEST_F(StoreTest, TheStoreFitsBetweenTheHeaderAndTheBanner) {
    for (const char* device : {"iphone8", "iphonex", "ipad", "android-small", "android-tablet"}) {
        SCOPED_TRACE(device);
        menutest::Launch l;
        l.device = device;
        startStore(l);
        openStore();
        auto* o = engine->scenes().overlayScene();
        ASSERT_TRUE(o);
        auto panel = o->view().find("store.main");
        ASSERT_TRUE(panel);
        const eng::RectF r = panel->contentBounds();
        const menuWidgets::Band band = menuWidgets::safeBand(true);
        // The width limit is 0.9525 of 800, which is 762, with one unit allowed for rounding.
        EXPECT_LE(r.w, 0.9525f * 800 + 1);
        // The band's top plus 92 leaves room for the header bar; half a unit is allowed at either
        // end.
        EXPECT_GE(r.y, band.top + 92 - 0.5f);
        EXPECT_LE(r.y + r.h, band.bottom + 0.5f);
        stop();
    }
}

// The simulated store's own file: a member of the wrong type, a file that cannot be read and a
// disk that takes no write. No start is stopped and no paid transaction is lost.
TEST_F(StoreTest, AStoreFileWithAWrongTypeStartsAndItsPurchaseIsCreditedOnce) {
    const std::string file = eng::joinPath(docs, SimulatedBilling::kFileName);
    // In the first record the id, product and state are usable but the time and the finished flag
    // are of the wrong type. The second has a number for its id, so it cannot be identified.
    writeDoc(SimulatedBilling::kFileName, json({{"nextId", "seven"},
                                                {"transactions",
                                                 {{{"id", "sim-1-777"},
                                                   {"product", iap::IAP_HINTS2},
                                                   {"state", "purchased"},
                                                   {"timeMs", "x"},
                                                   {"finished", "yes"}},
                                                  {{"id", 5}, {"product", iap::IAP_HINTS2}, {"state", "purchased"}}}}})
                                              .dump());
    startStore();
    const int before = coinsManager::coins();
    wait(1500);
    // A finished flag that is not a boolean counts as unfinished, so the first record is delivered
    // and brings its 12 coins.
    EXPECT_EQ(coinsManager::coins(), before + 12);
    EXPECT_TRUE(store()["unfinished"].empty());
    // Rewritten whole: the next start credits nothing more.
    json written = json::parse(*eng::readFile(file));
    // The record without a usable id is gone from the rewritten file.
    ASSERT_EQ(written["transactions"].size(), 1u);
    EXPECT_EQ(written["transactions"][0]["finished"], true);
    restartStore();
    wait(1500);
    EXPECT_EQ(coinsManager::coins(), before + 12);
}

TEST_F(StoreTest, AnUnreadableStoreFileIsLeftAloneAndItsPurchasesComeWhenItReadsAgain) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(docs) / SimulatedBilling::kFileName;
    // Root reads a mode 000 file: a link to itself stands in for a file that cannot be read.
    fs::create_symlink(file.filename(), file);
    // Opening a link that points to itself fails for any user, so the start finds a store file
    // that exists but cannot be read.
    startStore();
    const int before = coinsManager::coins();
    EXPECT_TRUE(store()["fileUnreadable"]);
    buy(iap::IAP_HINTS3, "approve");
    wait(3000);
    EXPECT_EQ(coinsManager::coins(), before);  // paid, kept pending: nothing on disk holds it
    ASSERT_EQ(store()["unfinished"].size(), 1u);
    EXPECT_EQ(store()["unfinished"][0]["state"], "pending");
    // The link is still there: the game did not put a new file in the place of one whose contents
    // it could not know.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::symlink);
    // The player mends the file: the unfinished purchase it held and this run's both come.
    fs::remove(file);
    // Once the file reads again, this run's purchase can be recorded beside the one already in it.
    writeDoc(SimulatedBilling::kFileName,
             json({{"nextId", 2},
                   {"transactions", {{{"id", "sim-1-777"}, {"product", iap::IAP_HINTS2}, {"state", "purchased"}}}}})
                 .dump());
    wait(3000);
    // Only this run's 50 coins so far. The 12 of the purchase found in the file come after the
    // restart, when the store delivers what it holds unfinished.
    EXPECT_EQ(coinsManager::coins(), before + 50);
    restartStore();
    wait(1500);
    EXPECT_EQ(coinsManager::coins(), before + 50 + 12);
    EXPECT_TRUE(store()["unfinished"].empty());
    EXPECT_FALSE(store()["fileUnreadable"]);
    EXPECT_EQ(ledger().size(), 2u);
}

TEST_F(StoreTest, APurchaseApprovedOnAFullDiskStaysPendingUntilItsRecordIsWritten) {
    const std::string file = eng::joinPath(docs, SimulatedBilling::kFileName);
    startStore();
    wait(500);
    const int before = coinsManager::coins();
    {
        // No file may grow past a byte: every write fails as on a full disk.
        testsupport::FileSizeLimit full(1);
        // The approval is accepted while the limit holds, but its record cannot be saved. The
        // transaction therefore stays pending and pays nothing, since a death now would leave no
        // trace of it.
        buy(iap::IAP_HINTS3, "approve");
        wait(2000);
        EXPECT_FALSE(eng::fileExists(file));
        ASSERT_EQ(store()["unfinished"].size(), 1u);
        EXPECT_EQ(store()["unfinished"][0]["state"], "pending");
        EXPECT_EQ(coinsManager::coins(), before);
    }
    // The limit ended with the block above. The record is written and the coins are paid in the
    // same run, with no restart and no new tap.
    wait(2000);
    EXPECT_EQ(coinsManager::coins(), before + 50);
    EXPECT_TRUE(store()["unfinished"].empty());
    restartStore();
    wait(1500);
    EXPECT_EQ(coinsManager::coins(), before + 50);
}

TEST_F(StoreTest, BackClosesTheStore) {
    startStore();
    openStore();
    // The flag tells that back belongs to the overlay; it must be cleared again once the store is
    // closed.
    EXPECT_TRUE(navigation::backNavigation().overlayOnBack);
    back();
    wait(400);
    EXPECT_EQ(overlay(), "");
    EXPECT_FALSE(navigation::backNavigation().overlayOnBack);
}

TEST_F(StoreTest, SharingForHintsPaysTheFirstTimeOnly) {
    startStore();
    services::get().emplace<Video>();  // a credit would close the store without one
    share->apps = {"whatsapp"};
    const int before = coinsManager::coins();
    openStore("share");
    EXPECT_EQ(store()["overlay"]["panel"], "share");
    EXPECT_FALSE(hasText("أضف مساعدات"));  // the main panel is there, unseen
    json rows = store()["overlay"]["rows"];
    // The order is fixed here: facebook is row 0, twitter row 1 and whatsapp row 3, enabled
    // because it is in the list of installed apps.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0]["enabled"]);   // facebook always
    EXPECT_FALSE(rows[1]["enabled"]);  // twitter not installed
    EXPECT_TRUE(rows[3]["enabled"]);
    for (int time = 0; time < 2; ++time) {
        ASSERT_EQ(run("tapName store.share.whatsapp"), "");
        wait(600);
        ASSERT_EQ(share->shared.size(), size_t(time + 1));
        EXPECT_EQ(share->shared.back().service, "whatsapp");
        // Past the share reward's delay. Both rounds expect the same 3 coins: the first is paid
        // and the second is only counted.
        wait(6000);
        EXPECT_EQ(coinsManager::coins(), before + 3);
    }
    EXPECT_EQ(app_settings::getInt(app_settings::shareTimes), 2);
    // The picture goes with the invitation, a copy of the shipped one.
    const std::string image = share->shared.back().image;
    EXPECT_EQ(image, eng::joinPath(docs, "share_icon.png"));
    // The shipped picture is stored with .txt added to its name, and the copy drops it so that
    // other apps see a PNG.
    auto copied = eng::readFile(image), shipped = eng::readFile(eng::joinPath(eng::dirs().res, "share_icon.png.txt"));
    ASSERT_TRUE(copied && shipped);
    EXPECT_EQ(*copied, *shipped);
    // These eight bytes are the PNG signature, so two equal but wrong files would not pass.
    EXPECT_EQ(copied->substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(StoreTest, AFreeRewardIsStoredUntilItsTimeThenPaidOnceByItsId) {
    startStore();
    services::get().emplace<Video>();  // a credit would close the store without one
    share->apps = {"whatsapp"};
    struct Case {
        std::string kind, method, tap;
        int64_t delayMs;
    };
    const std::vector<Case> cases = {{"rate", "all", "store.row.rate", popup_GetHints::kRateRewardDelayMs},
                                     {"follow", "all", "store.row.follow", popup_GetHints::kFollowRewardDelayMs},
                                     {"share", "share", "store.share.whatsapp", popup_GetHints::kShareRewardDelayMs}};
    // Carried from case to case in one running game, so a late second payment of an earlier reward
    // would upset the next check.
    int balance = coinsManager::coins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        openStore(c.method);
        ASSERT_EQ(run("tapName " + c.tap), "");
        // The two waits close in on the due time: nothing is paid 100 ms before it, and the reward
        // is there 100 ms after it.
        wait(c.delayMs - 100);
        EXPECT_EQ(coinsManager::coins(), balance);
        EXPECT_EQ(freeRewards::pending(), std::vector<std::string>{c.kind});
        wait(200);
        balance += freeRewards::kReward;
        EXPECT_EQ(coinsManager::coins(), balance);
        EXPECT_TRUE(freeRewards::pending().empty());
        // The ledger knows a reward by its kind alone, so each kind can be paid once.
        EXPECT_TRUE(coinsManager::credited("reward:" + c.kind));
        // Promised again (a counter lost with a death), it is not paid again.
        freeRewards::promise(c.kind, 0);
        // A delay of 0 makes the new promise due at once. The id is already in the ledger, so the
        // balance must not move.
        freeRewards::payPending();
        wait(100);
        EXPECT_EQ(coinsManager::coins(), balance);
        if (!overlay().empty()) back();
        wait(700);
    }
    // One line for each kind, although each was promised twice.
    EXPECT_EQ(ledger().size(), cases.size());
}

}  // namespace

namespace {

TEST_F(StoreTest, FollowingFromTheStorePaysTheFirstTimeOnly) {
    startStore();
    services::get().emplace<Video>();  // a credit would close the store without one
    const int before = coinsManager::coins();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        openStore();
        ASSERT_EQ(run("tapName store.row.follow"), "");
        wait(popup_GetHints::kFollowRewardDelayMs + 1000);
        EXPECT_EQ(app_settings::getInt(app_settings::followUsCount), time);
        EXPECT_EQ(dump()["opened"].size(), size_t(time));  // the page opened both times
        // The same sum in both rounds: the second follow opens the page and raises the counter,
        // but adds no coins.
        EXPECT_EQ(coinsManager::coins(), before + 3);
        if (overlay() == storeOverlay::kName) ASSERT_EQ(run("key back"), "");
        wait(700);
    }
    // Followed twice: the row is gone.
    openStore();
    // Kept in a local, so that begin and end belong to the same vector.
    const auto kinds = rowKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "follow"), 0);
}

TEST_F(StoreTest, TheToolListsTheLedgerAndShowsADamagedLineAsItStands) {
    startStore();
    buy(iap::IAP_HINTS2, "approve");
    wait(1000);
    ASSERT_EQ(ledger().size(), 1u);
    const std::string tx = ledger()[0]["transaction"];
    // The game is stopped before its file is edited, so it cannot write over the added lines.
    stop();
    json file = json::parse(*eng::readFile(eng::joinPath(docs, "coins")));
    file["purchases"].push_back("scribble");
    // A line whose texts are of another type is listed with "?" for them.
    file["purchases"].push_back({{"timeMs", 0}, {"coins", 5}, {"product", 7}, {"transaction", json::array()}});
    writeDoc("coins", file.dump());
    const std::string out = docs + "/tool.out";
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + docs + "' purchases show > '" + out + "'";
    // Damaged lines do not make the tool fail: it still exits with 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = eng::readFile(out).value_or("");
    const std::string line = " UTC  nasma_ramadan2_hints_2  " + tx + "  12\n";
    // The time of the purchase varies, so just its length is checked: 10 characters of date, a
    // space and 8 of time make 19.
    EXPECT_EQ(text.find(line), 19u) << text;  // after "YYYY-MM-DD HH:MM:SS"
    // A time of 0 is printed as the start of 1970. The comparison runs to the end of the output,
    // so nothing else may follow.
    EXPECT_EQ(text.substr(19 + line.size()), "damaged line: \"scribble\"\n1970-01-01 00:00:00 UTC  ?  ?  5\n");
}

}  // namespace
