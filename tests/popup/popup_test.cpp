/*
 * Drives the popup, the rich dialog and the rating prompt on a headless engine whose clock moves
 * only when a test advances it, so fades and delays can be checked to the millisecond. The fixture
 * builds a new engine for each test, points the app's global state at it and opens a plain scene
 * that counts taps. Tests then act through automation commands such as a tap or the Back key, and
 * read the result from the automation dump, the scene manager and the navigation state. A tap
 * counted by the scene behind means that the dialog in front let it through.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "app/app_scenes.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/renderer.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "scenes/menus/appRater.h"
#include "scenes/menus/popup.h"
#include "scenes/menus/richDialog.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"

namespace {

// A scene behind the popups that counts the taps reaching it.
class HostScene : public eng::Scene {
public:
    // Static because the scene manager creates the scene from a factory and the tests hold no
    // instance. It outlives each engine, so SetUp puts it back to zero.
    static inline int taps = 0;
    void create(const nlohmann::json&) override {
        // Large enough to cover the screen and fully transparent; taps hit it all the same.
        auto r = view().add<eng::Rect>(4000, 4000);
        r->fill = {0, 0, 0, 0};
        r->onTap = [](const eng::TapEvent&) {
            ++taps;
            return true;
        };
    }
};

class PopupTest : public ::testing::Test {
protected:
    // The order matters. The engine must exist before the app context is bound to it, the stores
    // are reloaded and the run state reset after that, and the content size is set before the
    // scene opens and before cw_ and ch_ are read.
    void SetUp() override {
        docs_ = std::filesystem::temp_directory_path() / ("nasma-popup-" + std::to_string(::getpid()));
        std::filesystem::create_directories(docs_);
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.docsDir = docs_.string();
        o.startWallMs = 1'700'000'000'000;
        engine_ = std::make_unique<eng::Engine>(o);
        app_context::useEngine();
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        build_settings::reset();
        eng::ImageCache::instance().setPixelsPerUnit("ui/", 2);
        auto cs = config::contentSize(engine_->device());
        engine_->setContentSize(float(cs.width), float(cs.height));
        navigation::resetBackNavigation();
        engine_->input().setKeyHandler(navigation::onKey);
        app::registerAllScenes(engine_->scenes());
        for (const char* n : {"host", "elsewhere"})
            engine_->scenes().registerScene(n, [] { return std::make_unique<HostScene>(); });
        engine_->scenes().gotoScene("host");
        engine_->advance(0);
        HostScene::taps = 0;
        cw_ = engine_->renderer().contentWidth();
        ch_ = engine_->renderer().contentHeight();
    }
    // The engine goes first and the context that used it is emptied next, so the last reload
    // cannot reach a destroyed engine. The error_code overload keeps a failed removal from
    // throwing.
    void TearDown() override {
        engine_.reset();
        app_context::set({});
        comm_datasaver::reloadAll();
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
    }
    // Gives an empty string when the command worked, which is why callers compare with "".
    std::string run(const std::string& line) { return eng::Automation::instance().runLine(*engine_, line); }
    void wait(int64_t ms) { engine_->advance(ms); }
    // Null when no popup is present, since indexing a JSON object by an absent key yields null.
    nlohmann::json popupDump() { return eng::Automation::instance().dump(*engine_)["popup"]; }
    // A failed assertion leaves this helper only; the calling test goes on.
    void tapAt(float x, float y) { ASSERT_EQ(run("tap " + std::to_string(x) + " " + std::to_string(y)), ""); }
    // Finds the button by id in a fresh dump and taps its reported centre, so tests need no layout
    // numbers. An unknown id is recorded as a failure and nothing is tapped.
    void tapButton(const std::string& id) {
        const nlohmann::json p = popupDump();
        for (auto& b : p["buttons"])
            if (b["id"] == id) return tapAt(b["centre"][0], b["centre"][1]);
        ADD_FAILURE() << "no button " << id;
    }
    // Counts since the engine was made. Each test has its own engine, so a count starts at zero.
    int played(const std::string& file) {
        auto& p = engine_->audio().played();
        return int(std::count(p.begin(), p.end(), "sounds/" + file));
    }
    // Shows a popup and waits for it to come in.
    void show(popup::Params p) {
        // The parameter is this helper's own copy, so moving from it leaves the caller's Params
        // fit for a second show.
        popup::show(std::move(p));
        wait(250);
        ASSERT_EQ(engine_->scenes().overlay(), popup::kSceneName);
    }
    static std::string longText() {
        std::string t;
        for (int i = 0; i < 12; ++i) t += "هذا نص طويل يلتف على عدة أسطر في الصندوق ";
        return t;
    }

    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path docs_;
    float cw_ = 0, ch_ = 0;
};

}  // namespace

TEST_F(PopupTest, TheBoxIs436HighUnlessItsTextNeedsMore) {
    // Without text, newHeight decides, or 436 when it is absent. With text, newHeight is ignored:
    // the box stays at 436 while the text fits and otherwise grows to the text's height plus 225.
    struct Case {
        std::optional<std::string> text;
        std::optional<float> newHeight;
        bool byText;
        float height;  // when not by text
    };
    const std::string tall = longText();
    // 436 - 225 leaves 211 for text. The sample must exceed that, or the two cases measured by
    // text would not test growth.
    ASSERT_GT(popup::textHeight(tall), 436 - 225);
    for (const Case& c : {Case{std::nullopt, std::nullopt, false, 436}, Case{std::nullopt, 600.f, false, 600},
                          Case{std::string("نص قصير"), 600.f, false, 436}, Case{tall, std::nullopt, true, 0},
                          Case{tall, 300.f, true, 0}}) {
        popup::Params p;
        p.text = c.text;
        p.newHeight = c.newHeight;
        p.positiveText = "نعم";
        float want = c.byText ? popup::textHeight(*c.text) + 225 : c.height;
        EXPECT_FLOAT_EQ(popup::boxHeight(p), want);
        show(p);
        auto d = popupDump();
        EXPECT_FLOAT_EQ(d["height"].get<float>(), want);
        // The box is centred on the screen, its button 45 above its bottom edge.
        float bottom = (ch_ - want) / 2 + want;
        // On a screen 1000 high, a box of 436 would start at 282 and end at 718, which puts the
        // button's centre at 673.
        EXPECT_NEAR(d["buttons"][0]["centre"][1].get<float>(), bottom - 45, 0.1);
        ASSERT_EQ(run("key back"), "");
        wait(250);
    }
}

// A title keeps between the band's sparkles: a long one is made smaller, a short one keeps its size.
TEST_F(PopupTest, TheTitleFitsBetweenTheBandsSparkles) {
    for (const char* title : {"تشغيل الرادار وكشف المنطقة", "مساعدة مجانية"}) {
        SCOPED_TRACE(title);
        popup::Params p;
        p.title = title;
        p.positiveText = "نعم";
        show(p);
        const nlohmann::json d = eng::Automation::instance().dump(*engine_);
        // Without this flag a title absent from the dump would skip the checks below and the test
        // would pass.
        bool seen = false;
        for (auto& t : d["texts"]) {
            if (t["text"] != title) continue;
            seen = true;
            // 60 is kept free on each side of the band.
            EXPECT_LE(t["w"].get<float>(), popup::kWidth - 2 * 60);
            // The long title may shrink as far as it needs; the short one must stay at full size.
            if (std::string(title) == "مساعدة مجانية") EXPECT_FLOAT_EQ(t["size"].get<float>(), popup::kTitleSize);
        }
        EXPECT_TRUE(seen);
        ASSERT_EQ(run("key back"), "");
        wait(250);
    }
}

TEST_F(PopupTest, ButtonsStandInColumnsTheNegativeOneFirst) {
    // The box is 618 wide and its buttons share that evenly. One button is centred at 309; two get
    // columns of 309 each, with centres at 154.5 and 309 + 154.5 = 463.5.
    struct Case {
        bool positive, negative;
        std::vector<std::pair<std::string, float>> columns;  // id, centre from the box's left edge
    };
    for (const Case& c : {Case{true, false, {{"positive", 309}}}, Case{false, true, {{"negative", 309}}},
                          Case{true, true, {{"negative", 154.5f}, {"positive", 463.5f}}}}) {
        popup::Params p;
        p.title = "عنوان";
        if (c.positive) p.positiveText = "نعم";
        if (c.negative) p.negativeText = "لا";
        auto specs = popup::buttonsOf(p);
        ASSERT_EQ(specs.size(), c.columns.size());
        for (auto& s : specs) EXPECT_EQ(s.images, s.id == "positive" ? popup::kPositiveImages : popup::kNegativeImages);
        show(p);
        auto d = popupDump();
        ASSERT_EQ(d["buttons"].size(), c.columns.size());
        for (size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(d["buttons"][i]["id"], c.columns[i].first);
            // Adds the box's left edge, (cw_ - 618) / 2, because the dump gives centres in screen
            // coordinates.
            EXPECT_NEAR(d["buttons"][i]["centre"][0].get<float>(), (cw_ - 618) / 2 + c.columns[i].second, 0.1);
        }
        ASSERT_EQ(run("key back"), "");
        wait(250);
    }
    // Pictures alone make a button too, without a label.
    popup::Params p;
    p.positiveImage = popup::Images{"res/ui/dialog_answer_likev2.png", "res/ui/dialog_answer_likev2_down.png"};
    ASSERT_EQ(popup::buttonsOf(p).size(), 1u);
    EXPECT_FALSE(popup::buttonsOf(p)[0].label);
}

TEST_F(PopupTest, AReleasedButtonAnswersAfter200msAndNothingBehindReacts) {
    std::vector<std::string> answers;
    popup::Params p;
    p.title = "سؤال";
    p.text = "هل أنت متأكد؟";
    p.positiveText = "نعم";
    p.negativeText = "لا";
    p.onComplete = [&](const std::string& id, const eng::TouchEvent&) { answers.push_back(id); };
    show(p);
    EXPECT_EQ(played("dialog_appear.mp3"), 1);
    tapAt(10, 10);  // outside the box
    // Inside the box but on no button: swallowed like the tap outside, and neither closes the
    // popup.
    tapAt(cw_ / 2, ch_ / 2);
    EXPECT_EQ(HostScene::taps, 0);
    EXPECT_TRUE(answers.empty());
    tapButton("positive");
    EXPECT_EQ(played("tap1.mp3"), 1);
    // The popup has been gone since 100 ms, but the answer is due at 200, so one millisecond short
    // of that it must still be absent.
    wait(199);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(engine_->scenes().overlay(), "");  // faded out in 100 ms
    wait(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"positive"}));
    // The same spot as before the answer now reaches the scene, so nothing invisible was left in
    // front.
    tapAt(10, 10);
    EXPECT_EQ(HostScene::taps, 1);
}

TEST_F(PopupTest, BackClosesACloseablePopupSilentlyAndNothingElse) {
    int answers = 0;
    auto& b = navigation::backNavigation();
    // If the key leaked to the scene's own Back handling, this target would show up as a change of
    // scene.
    b.returnTo = "elsewhere";
    popup::Params p;
    p.title = "تنبيه";
    p.positiveText = "حسناً";
    p.closeable = false;
    p.sound.reset();
    p.onComplete = [&](const std::string&, const eng::TouchEvent&) { ++answers; };
    show(p);
    EXPECT_EQ(played("dialog_appear.mp3"), 0);
    ASSERT_EQ(run("key back"), "");
    wait(300);
    EXPECT_EQ(engine_->scenes().overlay(), popup::kSceneName);
    EXPECT_EQ(engine_->scenes().current(), "host");  // the key did not reach the scene's chain
    // Pressed again to show that the first refusal did not use up the popup's hold on the key.
    ASSERT_EQ(run("key back"), "");
    wait(300);
    EXPECT_EQ(engine_->scenes().overlay(), popup::kSceneName);
    EXPECT_EQ(popupDump()["closeable"], false);

    // Back cannot close this one, so it is taken down directly before the closeable variant is
    // shown.
    engine_->scenes().hideOverlay();
    wait(10);
    p.closeable = true;
    show(p);
    ASSERT_EQ(run("key back"), "");
    // The overlay name clears at once, while the popup stays in the dump until its 200 ms have
    // passed.
    EXPECT_EQ(engine_->scenes().overlay(), "");
    wait(199);
    EXPECT_FALSE(popupDump().is_null());  // still fading out
    wait(1);
    EXPECT_TRUE(popupDump().is_null());
    wait(500);
    // Closing by Back gives no answer, even after the time in which a button would have reported.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(engine_->scenes().current(), "host");
    EXPECT_FALSE(b.overlayOnBack);
}

TEST_F(PopupTest, ARichDialogIgnoresClosingWhileItGrowsIn) {
    int closed = 0;
    richDialog::Options o;
    o.parent = &engine_->scenes().currentScene()->view();
    o.height = 300;
    o.dimmed = true;
    o.closeable = true;
    o.nextText = "< تم >";
    o.onClose = [&] { ++closed; };
    auto card = richDialog::create(o);
    ASSERT_TRUE(card);
    EXPECT_FLOAT_EQ(card->cardWidth(), 658);
    EXPECT_FLOAT_EQ(card->overallHeight(), 300 + 470);
    EXPECT_FLOAT_EQ(card->x, cw_ / 2);
    // Works out the position anew on each call, because the card's scale changes while it grows
    // and a stored point would miss the text.
    auto tapNext = [&] {
        eng::Vec2 c = card->nextText->localToContent(0, 0);
        tapAt(c.x, c.y);
    };
    // Growing in takes 600 ms. Halfway there, both the tap and the Back key must be swallowed
    // without starting to close.
    wait(300);
    tapNext();
    ASSERT_EQ(run("key back"), "");  // taken, and ignored too
    EXPECT_EQ(card->state(), richDialog::Card::State::appearing);
    EXPECT_EQ(engine_->scenes().current(), "host");
    wait(300);
    EXPECT_EQ(card->state(), richDialog::Card::State::open);
    EXPECT_FLOAT_EQ(card->xScale, 1);
    EXPECT_EQ(HostScene::taps, 0);  // the card and its layer kept the taps
    tapNext();
    EXPECT_EQ(card->state(), richDialog::Card::State::closing);
    // A second request while closing must neither restart the 600 ms nor report twice; closed
    // reaches 1 exactly at their end.
    tapNext();
    ASSERT_EQ(run("key back"), "");
    wait(599);
    EXPECT_EQ(closed, 0);
    wait(1);
    EXPECT_EQ(closed, 1);
    // The test's own handle keeps the card alive after it leaves the scene, so its state can still
    // be read.
    EXPECT_EQ(card->parent(), nullptr);
    EXPECT_FALSE(navigation::backNavigation().onBack);
    tapAt(10, 10);
    EXPECT_EQ(HostScene::taps, 1);  // the dimming layer went with it

    // The wide card and a given width scale the decorations with the width.
    o.wide = true;
    o.width = 540;
    o.dimmed = false;
    o.nextText.reset();
    auto wide = richDialog::create(o);
    EXPECT_FLOAT_EQ(wide->scaleK(), 540.f / 720.f);
    // 540 / 720 is 0.75, so the overall height is 300 + 352.5 = 652.5. Only the 470 of decoration
    // scales; the given height does not.
    EXPECT_FLOAT_EQ(wide->overallHeight(), 300 + 470 * 540.f / 720.f);
    // Closeable: Back closes it once it is open, and the layer-less card still keeps its taps.
    wait(600);
    ASSERT_EQ(run("key back"), "");
    EXPECT_EQ(wide->state(), richDialog::Card::State::closing);
    wait(600);
    EXPECT_EQ(closed, 2);
}

TEST_F(PopupTest, TheBackgroundLayerFadesInAfterItsDelayAndSwallowsTouches) {
    int taps = 0;
    auto layer = richDialog::createBgOverlay(engine_->scenes().currentScene()->view(), std::nullopt, 300,
                                             [&] { ++taps; });
    wait(300);
    EXPECT_FLOAT_EQ(layer->alpha, 0);
    tapAt(cw_ / 2, ch_ / 2);  // transparent, and still in front
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(HostScene::taps, 0);
    // With the delay of 300 this makes 900 ms, when the fade has ended at its final 0.3.
    wait(600);
    EXPECT_FLOAT_EQ(layer->alpha, 0.3f);
}

TEST_F(PopupTest, TheRatingPromptStopsAfterOneYesOrThreeLaters) {
    struct Case {
        std::vector<std::string> answers;
        bool stillAsks;
    };
    for (const Case& c : {Case{{"negative", "negative"}, true}, Case{{"negative", "negative", "negative"}, false},
                          Case{{"positive"}, false}}) {
        comm_datasaver::reloadAll();
        // The three cases share one engine, so the recorded answers must go both from disk and,
        // through the reload that follows, from memory. Otherwise the laters of one case would
        // count in the next.
        std::filesystem::remove(docs_ / comm_eventRecorder::kFileName);
        comm_datasaver::reloadAll();
        for (auto& a : c.answers) {
            appRater::ratingMomentHappened();
            wait(250);
            auto d = popupDump();
            EXPECT_EQ(d["title"], "هل أعجبتك اللعبة ؟");
            EXPECT_EQ(d["closeable"], false);
            ASSERT_EQ(d["buttons"].size(), 2u);
            EXPECT_EQ(d["buttons"][0]["label"], "");  // the pictures carry their words
            // Back must not dismiss the prompt, because then a rating moment would pass without an
            // answer being recorded.
            ASSERT_EQ(run("key back"), "");
            EXPECT_EQ(engine_->scenes().overlay(), popup::kSceneName);
            tapButton(a);
            wait(300);
        }
        EXPECT_EQ(appRater::mayAsk(), c.stillAsks);
        appRater::ratingMomentHappened();
        wait(250);
        // Compares both ways: the prompt must appear while asking is allowed and must stay away
        // afterwards.
        EXPECT_EQ(engine_->scenes().overlay() == popup::kSceneName, c.stillAsks);
        if (c.stillAsks) {
            engine_->scenes().hideOverlay();
            wait(10);
        }
    }
    auto& opened = engine_->services().record()["opened"];
    // The record spans all three cases, and only the last one says yes, so the laters opened no
    // page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], app_configuration::getString(app_configuration::appRatingPageKey));
}

TEST_F(PopupTest, APopupShownWhileAnotherFadesOutKeepsTheBackKeyAndTheDump) {
    popup::Params a;
    a.title = "أول";
    a.positiveText = "نعم";
    show(a);
    tapButton("positive");  // fading out for 100 ms
    popup::Params b;
    b.title = "ثان";
    b.negativeText = "لا";
    // Calls the popup directly, since the fixture's helper is for showing one and then checking
    // it, and here the first is still fading.
    popup::show(b);
    // Long enough for the first popup's fade and its 200 ms answer to end. That late clean-up must
    // not take away the second one's title or its hold on Back.
    wait(300);
    EXPECT_EQ(popupDump()["title"], "ثان");
    EXPECT_TRUE(navigation::backNavigation().overlayOnBack);
    ASSERT_EQ(run("key back"), "");
    wait(300);
    EXPECT_TRUE(popupDump().is_null());
    EXPECT_EQ(engine_->scenes().overlay(), "");
}
