#include "../support/slide_check.h"
#include "engine/display/text_object.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"
#include "platform/colors.h"
#include "puzzle_env.h"
#include "scenes/puzzle/keys.h"
#include "scenes/puzzle/letterTile.h"

using namespace puzzletest;

namespace {

const std::vector<std::string> kMoon = {"ق", "م", "ر"};  // p1:1|10, rows 1 to 3 of column 10

// The board's fill digits as stored.
std::string storedDigits(const nlohmann::json& stats, const std::string& board) {
    // A board with nothing stored yet gives an empty string rather than a failed lookup.
    if (!stats.is_object() || !stats.contains(board)) return "";
    return stats[board].value("content", "");
}

}  // namespace

TEST_F(PuzzleFlow, ARightAnswerFlashesGoldFillsTheBoardAndReturnsSolved) {
    open(1, "p1:1|10");
    EXPECT_EQ(puzzle()["question"], "يضيء في الليل");
    spell({"ق", "م"});
    clearPlayed();
    ASSERT_TRUE(tapKey("ر"));
    EXPECT_EQ(rowValue(), "قمر");
    EXPECT_TRUE(navigation::backNavigation().backDisabled);  // from the moment the row holds the answer
    EXPECT_EQ(run("key back"), "");
    EXPECT_EQ(scene(), "scene_puzzle");

    tapHint(0);  // too late for a hint: nothing taken out, nothing charged
    EXPECT_EQ(rowValue(), "قمر");
    EXPECT_EQ(puzzle()["coins"], "10");
    wait(499);
    EXPECT_EQ(timesPlayed("correctAnswer2.mp3"), 0);
    wait(1);
    EXPECT_EQ(timesPlayed("correctAnswer2.mp3"), 1);
    // The board's cells are written at once; the scene returns 300 ms later.
    std::string digits = storedDigits(docJson("puzzles_stats_file"), "p1");
    ASSERT_EQ(digits.size(), 60u);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(digits[size_t((row - 1) * 10 + 9)], '1') << row;
    EXPECT_EQ(std::count(digits.begin(), digits.end(), '1'), 3);

    wait(299);
    EXPECT_TRUE(BoardStub::visits.empty());
    wait(1);
    auto& holder = *puzzleScene()->getKeyboard()->getHolder();
    for (int i = 1; i <= 3; ++i) {
        auto flash = holder.getTile(i)->getLetter()->flash();
        EXPECT_FLOAT_EQ(flash->alpha, 1.f) << i;
        EXPECT_EQ(flash->tint, colors::toRGB(letterTile::kCorrectColour)) << i;
    }
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params, (nlohmann::json{{"levelNum", 1}, {"clueId", "p1:1|10"}, {"solved", true}}));
    EXPECT_TRUE(BoardStub::visits[0].backDisabled);  // the board turns Back on again
    wait(150);
    EXPECT_EQ(scene(), "scene_board");
    EXPECT_EQ(engine_->scenes().scene(scene_puzzle::kName), nullptr);  // discarded, built afresh next time
    EXPECT_TRUE(navigation::backNavigation().returnParams.is_null());
    EXPECT_TRUE(crosswordDB::puzzleAt(1)->isClueSolved(*crosswordDB::puzzleAt(1)->downClues[0]));
}

// The clear control takes a finger's tap (44 points, about 94 units on this phone) beyond its
// 40-unit picture, while the hints above and the answer below keep their own.
TEST_F(PuzzleFlow, TheClearControlTakesAFingersTapAroundItsPicture) {
    open(1, "p1:1|10");
    spell({"ر", "م", "ق"});
    wait(500);
    ASSERT_EQ(rowValue(), "رمق");
    const nlohmann::json c = puzzle()["cleaner"]["centre"];
    const float x = c[0].get<float>(), y = c[1].get<float>();
    // A point the old 60 x 40 area missed: 44 units to the side.
    tapAt(nlohmann::json{x - 44, y});
    wait(250);
    EXPECT_EQ(rowValue(), "   ");
    // A slot just below still sends its own letter back.
    spell({"ر", "م", "ق"});
    wait(500);
    const nlohmann::json slot = puzzle()["slots"][0]["centre"];
    tapAt(slot);
    wait(250);
    const std::string row = rowValue();
    EXPECT_EQ(std::count(row.begin(), row.end(), ' '), 1);
}

TEST_F(PuzzleFlow, AWrongAnswerFlashesRedKeepsTheLettersAndShowsTheClearControlFor1200ms) {
    open(1, "p1:1|10");
    spell({"ر", "م"});
    clearPlayed();
    ASSERT_TRUE(tapKey("ق"));
    EXPECT_FALSE(navigation::backNavigation().backDisabled);
    wait(500);
    EXPECT_EQ(timesPlayed("wrongAnswer2.mp3"), 1);
    wait(300);
    auto& holder = *puzzleScene()->getKeyboard()->getHolder();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(holder.getTile(i)->getLetter()->flash()->tint, colors::toRGB(colors::red)) << i;
    EXPECT_EQ(rowValue(), "رمق");
    EXPECT_FLOAT_EQ(puzzle()["cleaner"]["alpha"].get<float>(), 1.f);
    wait(900);  // 1200 ms after it showed, it starts to fade
    EXPECT_FLOAT_EQ(puzzle()["cleaner"]["alpha"].get<float>(), 1.f);
    wait(200);
    EXPECT_FLOAT_EQ(puzzle()["cleaner"]["alpha"].get<float>(), 0.f);
    EXPECT_TRUE(BoardStub::visits.empty());

    // A tapped slot sends its letter back; the clear control, hidden or not, sends the rest.
    clearPlayed();
    tapSlot(1);
    wait(250);
    EXPECT_EQ(rowValue(), " مق");
    EXPECT_EQ(timesPlayed("key_click2.mp3"), 1);
    tapAt(puzzle()["cleaner"]["centre"]);
    wait(250);
    EXPECT_EQ(rowValue(), "   ");
    EXPECT_EQ(visibleKeys(), int(puzzle()["keys"].size()));
    // And the row is judged again when it fills.
    spell(kMoon);
    wait(800);
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params["solved"], true);
}

TEST_F(PuzzleFlow, LeavingCancelsTheCheckAndEveryPendingStep) {
    // The header's back control during the check: no verdict comes after the scene has gone.
    open(1, "p1:1|10");
    spell({"ر", "م", "ق"});
    clearPlayed();
    tapBack();
    // Far longer than the 500 ms check, so a check left running would have played its sound by
    // now.
    wait(2000);
    EXPECT_EQ(timesPlayed("wrongAnswer2.mp3"), 0);
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params, (nlohmann::json{{"levelNum", 1}, {"clueId", "p1:1|10"}, {"solved", false}}));

    // Leaving in the middle of a split clue's finish stops its remaining statements.
    open(1, "p1:3-10");
    spell({"ر", "م", "ض", "ا", "ن"});
    // The check passes at 500 ms and brings statement 2, and statement 3 follows at 1500.
    // Statement 4 would be due at 2500, so leaving at 2000 falls between the two.
    wait(500 + 1500);  // statements 2 and 3 are out
    EXPECT_EQ(puzzle()["question"], "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور");
    tapBack();
    wait(5000);
    // The stored number counts the statements shown beyond the first. It would be 3 if the finish
    // had run on after the scene was left.
    EXPECT_EQ(docJson("clueHints_Stat")["p1:3-10"], 2);
    ASSERT_EQ(BoardStub::visits.size(), 2u);
    EXPECT_EQ(BoardStub::visits[1].params["solved"], true);  // it was solved before leaving
}

TEST_F(PuzzleFlow, BackGoesToTheBoardWithTheClueOnlyAfterASlideOf150ms) {
    open(1, "p1:1-10");
    EXPECT_EQ(navigation::backNavigation().returnTo, "scene_board");
    EXPECT_EQ(run("key back"), "");
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params, (nlohmann::json{{"levelNum", 1}, {"clueId", "p1:1-10"}}));
    wait(149);
    EXPECT_EQ(engine_->scenes().scene(scene_puzzle::kName) != nullptr, true);
    wait(1);
    EXPECT_EQ(engine_->scenes().scene(scene_puzzle::kName), nullptr);
}

TEST_F(PuzzleFlow, BackSlidesThePuzzleOffToTheRight) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "header");
        open(1, "p1:1-10");
        // The layout before leaving is the reference against which the texts are measured in the
        // middle of the slide.
        const nlohmann::json before = dump();
        if (byKey) ASSERT_EQ(run("key back"), "");
        else tapBack();
        wait(75);  // half the 150 ms slide
        EXPECT_EQ(scene(), "scene_board");
        EXPECT_TRUE(textsMovedBy(before, dump(), before["content"]["width"].get<float>() / 2));
        // Lets the slide end before the next round opens the puzzle again.
        wait(500);
    }
}

TEST_F(PuzzleFlow, AClueWhoseLettersAreAllOnTheBoardOpensReadOnly) {
    auto board = crosswordDB::puzzleAt(1);
    const clue& light = *board->downClues[1];  // p1:3|6, "نور"
    // revealLetter() counts letters from 1 while letters() is indexed from 0, hence the i - 1.
    // With all three revealed the clue counts as solved before the scene opens.
    for (int i = 1; i <= light.answerLen(); ++i) board->revealLetter(light, i, light.letters()[size_t(i - 1)]);
    clearPlayed();
    open(1, "p1:3|6");
    auto p = puzzle();
    EXPECT_EQ(p["alreadySolved"], true);
    EXPECT_TRUE(p["hints"].empty());
    EXPECT_EQ(rowValue(), "نور");
    for (auto& s : p["slots"]) EXPECT_EQ(s["fixed"], true);
    EXPECT_EQ(visibleKeys(), 0);
    EXPECT_EQ(timesPlayed("showQTxt.mp3"), 0);
    // Tapping a fixed letter or the clear control changes nothing; nothing returns by itself.
    tapSlot(2);
    tapAt(p["cleaner"]["centre"]);
    // A live row would be judged and returned after 800 ms, so 3000 ms without a visit shows that
    // no check was started.
    wait(3000);
    EXPECT_EQ(rowValue(), "نور");
    EXPECT_TRUE(BoardStub::visits.empty());
}

TEST_F(PuzzleFlow, WithTheDebugSwitchASolvedClueOpensLiveAndIsJudgedRightAtOnce) {
    // Set before the scene is opened, because the scene decides on opening whether a solved clue
    // is read-only.
    config("debugKey=true");
    auto board = crosswordDB::puzzleAt(1);
    const clue& light = *board->downClues[1];
    for (int i = 1; i <= light.answerLen(); ++i) board->revealLetter(light, i, light.letters()[size_t(i - 1)]);
    ASSERT_EQ(run("goto scene_puzzle levelNum=1 clueId=p1:3|6"), "");
    EXPECT_EQ(puzzle()["alreadySolved"], false);
    EXPECT_EQ(puzzle()["hints"].size(), 2u);
    EXPECT_EQ(rowValue(), "نور");
    // No time has passed since the goto, so the 800 ms are measured from the opening: the row is
    // already full then and needs no key tap to start its check.
    wait(799);
    EXPECT_TRUE(BoardStub::visits.empty());
    wait(1);  // the 500 ms check and the 300 ms finish
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params["solved"], true);
}

TEST_F(PuzzleFlow, AnAnswerWithASpaceIsSpelledWithoutIt) {
    open(3, "p3:1-14");  // "مستشفى الأطفال": 13 letters
    auto p = puzzle();
    EXPECT_EQ(p["slots"].size(), 13u);
    // The tray holds the 13 letters of the answer and 6 decoys. The space gets neither a slot nor
    // a key.
    EXPECT_EQ(p["keys"].size(), 13u + 6u);
    spell({"م", "س", "ت", "ش", "ف", "ى", "ا", "ل", "أ", "ط", "ف", "ا", "ل"});
    wait(800);
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    EXPECT_EQ(BoardStub::visits[0].params["solved"], true);
}

TEST_F(PuzzleFlow, TheTitleFollowsTheRamadanModeAndTheCoinCountFollowsTheBalance) {
    struct Case {
        const char* playMode;
        const char* title;
    };
    for (const Case& c : {Case{"ramadan", "لغز - 2 رمضان"}, Case{"normal", "لغز رقم 2"}}) {
        // The value is read as JSON, so the mode's name needs its own quotes.
        config(std::string("playMode=\"") + c.playMode + "\"");
        open(2, "p2:7-10");
        EXPECT_EQ(puzzle()["title"], c.title) << c.playMode;
    }
    EXPECT_EQ(puzzle()["coins"], "10");
    // The scene is not reopened here: the shown count has to follow a change of 5, from 10 to 15,
    // while the puzzle is on screen.
    coinsManager::update(5);
    EXPECT_EQ(puzzle()["coins"], "15");
}

TEST_F(PuzzleFlow, TheTrayLeavesTheBannersRoomWhereTheDeviceShowsOne) {
    struct Case {
        const char* device;
        const char* setting;  // a configuration value, or ""
        bool ad;
        float room;  // -1: the banner's 150 pixels over the screen's height
    };
    for (const Case& c : {Case{"iphone8", "", true, 115}, Case{"iphone4", "", true, 111},
                          Case{"iphone4", "noBannerInShort=true", false, 0}, Case{"ipad", "", true, 122},
                          Case{"android-small", "", false, 0}, Case{"android-small", "bannerLimitH=3", true, -1},
                          Case{"android", "", true, -1}}) {
        start(c.device);
        if (*c.setting) config(c.setting);
        struct Banner : services::Banners {
            int getHeightInPixels() override { return 150; }
        };
        services::get().emplace<Banner>();
        const float ch = engine_->renderer().contentHeight();
        const float room = c.room >= 0 ? c.room : 150.f / float(engine_->device().pixelHeight) * ch;
        EXPECT_EQ(scene_puzzle::showsAd(), c.ad) << c.device << " " << c.setting;
        EXPECT_NEAR(scene_puzzle::bannerRoom(scene_puzzle::showsAd(), ch), room, 0.01) << c.device;
        open(1, "p1:1-10");
        const nlohmann::json p = puzzle();
        EXPECT_EQ(p["toShowAd"], c.ad) << c.device;
        // The tray is centred, 2 up, in what is left between the answer row and the room.
        float lowest = 0;
        for (auto& k : p["keys"]) lowest = std::max(lowest, k["centre"][1].get<float>());
        const float cell = puzzleScene()->getKeyboard()->getKeys()->getKey({1, 1})->height();
        const float holderBottom = p["marks"]["holderBottom"];
        const float height = ch - room - 16 - holderBottom;
        EXPECT_NEAR(lowest, holderBottom + height / 2 - 2 + (cell + keys::kGap) / 2, 0.5) << c.device;
        EXPECT_LE(lowest + cell / 2, ch - room - 16) << c.device;
    }
}

TEST_F(PuzzleFlow, AQuestionTooLongForItsAreaIsMadeSmallerToFit) {
    open(3, "p3:1-14");
    auto text = puzzleScene()->clueText();
    EXPECT_LT(text->style().size, 50);
    EXPECT_LE(text->height(), scene_puzzle::kContentHeight);
    // The text is made to fit by its size alone; the width at which it wraps stays as set.
    EXPECT_EQ(text->style().wrapWidth, scene_puzzle::kTextWrap);
}
