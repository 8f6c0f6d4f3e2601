/*
 * Plays picture clues on the real puzzle screen and checks what the second hint button does to the
 * picture, the coins and the stored hint state. Each test opens a clue, taps through real input,
 * advances virtual time and reads a fresh dump, since an earlier dump does not follow the screen.
 * The stored state outlives a screen, so some tests write it directly and reopen the clue instead
 * of tapping their way there. The install starts with 10 coins, and the expected balances count
 * down from that.
 */
#include "model/crosswordDB.h"
#include "puzzle_env.h"
#include "scenes/puzzle/clueHintsState.h"

using namespace puzzletest;

namespace {

// Index into the dump's hints array, as tapHint() takes it; what this button does depends on the
// kind of clue.
constexpr int kRight = 1;

// Takes a dump instead of making one, so several fields can be read from the same moment. The
// field must exist: a const json object does not add a missing key.
float pic(const nlohmann::json& p, const char* field) { return p["picture"][field].get<float>(); }

}  // namespace

TEST_F(PuzzleFlow, SixShutterHintsOpenTheCameraFrom15To63AndASeventhCostsNothing) {
    open(2, "p2:1-10");
    auto p = puzzle();
    EXPECT_EQ(p["kind"], "camera");
    EXPECT_EQ(p["hints"][1]["label"], "وسّع العدسة");
    EXPECT_FLOAT_EQ(pic(p, "opened"), 15);
    clearPlayed();
    // Each paid hint adds 8: 15 + 8 = 23, and so on to 15 + 6 * 8 = 63. The repeated 63 is the
    // seventh tap, which leaves the balance at 10 - 6 = 4.
    for (float want : {23.f, 31.f, 39.f, 47.f, 55.f, 63.f, 63.f}) {
        tapHint(kRight);
        wait(1300);
        EXPECT_FLOAT_EQ(pic(puzzle(), "opened"), want);
        EXPECT_DOUBLE_EQ(clueHintsState::get("p2:1-10"), want);
    }
    EXPECT_EQ(puzzle()["coins"], "4");
    // The blades' own focus sound and the charge's, for each of the six.
    EXPECT_EQ(timesPlayed("camFocus.mp3"), 12);
    // A camera clue opens where it was left, at its own opening, or fully open once solved.
    clueHintsState::set("p2:1-10", 39);
    open(2, "p2:1-10");
    EXPECT_FLOAT_EQ(pic(puzzle(), "opened"), 39);
    open(2, "p2:9-10");
    EXPECT_FLOAT_EQ(pic(puzzle(), "opened"), 30);
    auto board = crosswordDB::puzzleAt(2);
    // Marks the clue solved in the model without typing it. The reopened picture then shows 60,
    // neither the 39 set above nor the 63 that hints can reach.
    board->clueSolved(*board->acrossClues[0]);
    open(2, "p2:1-10");
    EXPECT_FLOAT_EQ(pic(puzzle(), "opened"), 60);
}

TEST_F(PuzzleFlow, ASolvedCameraClueOpensFullyFlashesAndForgetsItsOpening) {
    open(2, "p2:1-10");
    tapHint(kRight);
    wait(1300);
    clearPlayed();
    spell({"ب", "ر", "ك", "ا"});
    ASSERT_TRUE(tapKey("ن"));
    // The answer is accepted 500 ms after its last key; the waits below count from here.
    wait(500);
    EXPECT_FLOAT_EQ(pic(puzzle(), "opened"), 60);
    // Read from the file on disk, so the removal must have been written out. A missing file passes
    // too, since docJson() then gives null.
    EXPECT_EQ(docJson("clueHints_Stat").contains("p2:1-10"), false);
    // Stopping 1 ms short pins the flash to exactly 1000 ms after acceptance, not merely by then.
    wait(999);
    EXPECT_FLOAT_EQ(pic(puzzle(), "flash"), 0);
    wait(1);
    EXPECT_FLOAT_EQ(pic(puzzle(), "flash"), 1);
    EXPECT_EQ(timesPlayed("camFlash.mp3"), 1);
    wait(375);
    EXPECT_FLOAT_EQ(pic(puzzle(), "flash"), 0);  // blinking
    wait(624);
    EXPECT_TRUE(BoardStub::visits.empty());
    wait(1);
    ASSERT_EQ(BoardStub::visits.size(), 1u);  // 2000 ms after the answer was accepted
}

TEST_F(PuzzleFlow, TwoRadarStepsBringTheWholeMapAndAThirdDoesNothing) {
    open(2, "p2:3-10");
    auto p = puzzle();
    EXPECT_EQ(p["kind"], "map");
    EXPECT_EQ(p["hints"][1]["label"], "اكشف المنطقة");
    // Scales are checked as multiples of orgScale, so they hold for any picture size: 2, then 1.5,
    // then 1.
    const float org = pic(p, "orgScale");
    const float start = pic(p, "scale");
    EXPECT_NEAR(start, 2 * org, 1e-4);  // the map opens at twice the whole picture
    tapHint(kRight);
    wait(400);
    EXPECT_NEAR(pic(puzzle(), "scale"), 1.5f * org, 1e-4);
    tapHint(kRight);
    wait(400);
    EXPECT_NEAR(pic(puzzle(), "scale"), org, 1e-4);
    tapHint(kRight);
    wait(400);
    EXPECT_NEAR(pic(puzzle(), "scale"), org, 1e-4);
    EXPECT_EQ(puzzle()["coins"], "8");
    // Reopened after one step, it shows the stored scale.
    clueHintsState::set("p2:3-10", 1.5 * org);
    open(2, "p2:3-10");
    EXPECT_NEAR(pic(puzzle(), "scale"), 1.5f * org, 1e-4);
    // A map of parameter 1 shows whole from the start and has no step.
    open(2, "p2:8-10");
    tapHint(kRight);
    wait(400);
    EXPECT_NEAR(pic(puzzle(), "scale"), pic(puzzle(), "orgScale"), 1e-4);
    EXPECT_EQ(puzzle()["coins"], "8");
}

TEST_F(PuzzleFlow, AColouredFlagStaysColouredOnReopening) {
    open(2, "p2:2-10");
    EXPECT_EQ(puzzle()["hints"][1]["label"], "لوّن العلم");
    EXPECT_FLOAT_EQ(pic(puzzle(), "desaturate"), 1);
    tapHint(kRight);
    wait(1000);
    EXPECT_FLOAT_EQ(pic(puzzle(), "desaturate"), 0);
    EXPECT_EQ(puzzle()["coins"], "9");
    tapHint(kRight);
    EXPECT_EQ(puzzle()["coins"], "9");
    tapBack();
    wait(200);
    open(2, "p2:2-10");  // 1000 ms of it gone already: grey, then colour from 500 ms on
    // Strict bounds on both sides catch the fade midway, so neither a picture left grey nor one
    // coloured at once would pass.
    EXPECT_GT(pic(puzzle(), "desaturate"), 0.f);
    EXPECT_LT(pic(puzzle(), "desaturate"), 1.f);
    wait(500);
    EXPECT_FLOAT_EQ(pic(puzzle(), "desaturate"), 0);
    tapHint(kRight);
    EXPECT_EQ(puzzle()["coins"], "9");
}

TEST_F(PuzzleFlow, TheDoubleHintShowsTheRealPictureOnceAndAnEquationSaysSo) {
    open(2, "p2:5-10");
    EXPECT_EQ(puzzle()["kind"], "double");
    EXPECT_EQ(puzzle()["hints"][1]["label"], "كشف الصورة");
    tapHint(kRight);
    wait(1200);
    auto p = puzzle();
    EXPECT_EQ(p["picture"]["doubleExposed"], true);
    EXPECT_FLOAT_EQ(pic(p, "firstAlpha"), 0);
    EXPECT_FLOAT_EQ(pic(p, "secondAlpha"), 1);
    tapHint(kRight);
    EXPECT_EQ(puzzle()["coins"], "9");
    open(2, "p2:6-10");
    EXPECT_EQ(puzzle()["hints"][1]["label"], "حل المعادلة");
}

TEST_F(PuzzleFlow, TheSeventhLightHintBrightensTheShadowWithoutCharge) {
    open(2, "p2:4-10");
    EXPECT_EQ(puzzle()["hints"][1]["label"], "أضف إضاءة");
    EXPECT_FLOAT_EQ(pic(puzzle(), "grey"), 0);  // a black silhouette
    clearPlayed();
    for (int i = 1; i <= 7; ++i) {
        tapHint(kRight);
        // The seventh tap still brightens, to 0.42, but the balance stays at 10 - 6 = 4.
        EXPECT_NEAR(pic(puzzle(), "grey"), 0.06 * i, 1e-5) << i;
        EXPECT_EQ(puzzle()["coins"], std::to_string(10 - std::min(i, 6))) << i;
    }
    EXPECT_EQ(timesPlayed("hintRemove2.mp3"), 6);
    // The finish lights it up in nine steps of 0.07, 100 ms apart, and keeps the stored level.
    spell({"ن", "خ", "ل"});
    ASSERT_TRUE(tapKey("ة"));
    wait(500);
    // The first of the nine steps is already applied at acceptance; the other eight take the next
    // 800 ms.
    EXPECT_NEAR(pic(puzzle(), "grey"), 0.42 + 0.07, 1e-5);
    wait(800);
    EXPECT_NEAR(pic(puzzle(), "grey"), 0.42 + 0.63, 1e-5);
    EXPECT_NEAR(clueHintsState::get("p2:4-10"), 0.42, 1e-9);
    // 800 + 699 + 1 puts the return 1500 ms after acceptance.
    wait(699);
    EXPECT_TRUE(BoardStub::visits.empty());
    wait(1);
    EXPECT_EQ(BoardStub::visits.size(), 1u);
}

TEST_F(PuzzleFlow, RightAnswersLiftEachDisguiseBeforeTheReturn) {
    // delayMs runs from acceptance, which is 500 ms after the last key.
    struct Case {
        const char* clueId;
        std::vector<std::string> answer;
        int64_t delayMs;
        const char* field;
        float before, after;  // the picture's field at the answer and at the return (-1: orgScale)
    };
    // Stands for a value known only once the clue is open; no real field here is negative.
    const float org = -1;
    for (const Case& c : {Case{"p2:3-10", {"ا", "ل", "ج", "ز", "ا", "ئ", "ر"}, 1300, "scale", 0, org},
                          Case{"p2:2-10", {"ا", "ل", "ا", "م", "ا", "ر", "ا", "ت"}, 1300, "desaturate", 1, 0},
                          Case{"p2:5-10", {"ك", "م", "ث", "ر", "ى"}, 2000, "secondAlpha", 0, 1},
                          Case{"p2:7-10", {"ف", "أ", "ر"}, 300, "firstAlpha", 1, 1}}) {
        // The visits are static and each case ends with one, so the count of 1 below needs a fresh
        // list.
        BoardStub::visits.clear();
        open(2, c.clueId);
        auto last = c.answer.back();
        std::vector<std::string> head(c.answer.begin(), c.answer.end() - 1);
        spell(head);
        // A before of 0 skips this check, as for the map, whose opening scale is not 0.
        if (c.before > 0) {
            EXPECT_FLOAT_EQ(pic(puzzle(), c.field), c.before) << c.clueId;
        }
        ASSERT_TRUE(tapKey(last)) << c.clueId;
        wait(500 + c.delayMs - 1);
        EXPECT_TRUE(BoardStub::visits.empty()) << c.clueId;
        // Dumped in the last millisecond before the return, while the puzzle screen is still up.
        auto p = puzzle();
        float want = c.after == org ? pic(p, "orgScale") : c.after;
        EXPECT_NEAR(pic(p, c.field), want, 1e-4) << c.clueId;
        wait(1);
        EXPECT_EQ(BoardStub::visits.size(), 1u) << c.clueId;
    }
}

// Every hint button's label, on a small, a middle and a large screen, lies inside its button's
// box left of the icon: the labels are shrunk until they fit.
TEST_F(PuzzleFlow, EveryHintLabelFitsItsButton) {
    std::vector<std::pair<int, std::string>> clues = {{1, "p1:1-10"}, {1, "p1:3-10"}};
    for (int r = 1; r <= 10; ++r) clues.push_back({2, "p2:" + std::to_string(r) + "-10"});
    for (const char* device : {"android-small", "iphone8", "ipad"}) {
        // Tears down the previous engine and begins a fresh install, as the screen size is fixed
        // when the engine is built.
        start(device);
        for (const auto& [level, id] : clues) {
            SCOPED_TRACE(std::string(device) + " " + id);
            open(level, id);
            const nlohmann::json hints = puzzle()["hints"];
            ASSERT_EQ(hints.size(), 2u);
            for (auto& h : hints) {
                ASSERT_TRUE(h.contains("labelBounds")) << h;
                const float cx = h["centre"][0], cy = h["centre"][1];
                const float w = h["size"][0], bh = h["size"][1];
                const nlohmann::json& b = h["labelBounds"];
                const float x = b[0], y = b[1], lw = b[2], lh = b[3];
                EXPECT_GE(x, cx - w / 2) << h;
                // The icon's square is as wide as the button is high: with cx 100, w 200 and bh 50
                // the label must end by 150.
                EXPECT_LE(x + lw, cx + w / 2 - bh + 0.01f) << h;  // the icon's square at the right end
                EXPECT_GE(y, cy - bh / 2) << h;
                EXPECT_LE(y + lh, cy + bh / 2) << h;
            }
        }
    }
}
