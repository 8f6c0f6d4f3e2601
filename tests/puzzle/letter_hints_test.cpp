/*
 * Plays one clue at a time through the puzzle scene and checks what the two hint buttons change:
 * the row, the letter tray, the coins, the sounds, the stored files and the board. A fresh run has
 * 10 coins, and a hint that does something costs one. The right button takes decoys away on the
 * one-statement clue and adds a statement on the split clue. Waits drive the scene's timers, so
 * their lengths and order matter.
 */
#include <map>
#include "content/stringUtils.h"
#include "engine/display/text_object.h"
#include "model/crosswordDB.h"
#include "puzzle_env.h"

using namespace puzzletest;

namespace {

constexpr int kReveal = 0, kRight = 1;  // the two hint buttons

}  // namespace

TEST_F(PuzzleFlow, RevealReturnsTheFreeLettersAndFixesOneRightLetterInAnEmptySlot) {
    open(1, "p1:3-10");  // "رمضان", five slots
    const auto answer = stringUtils::strToArr("رمضان");
    const int keysInTray = visibleKeys();
    spell({"ن", "ا"});  // wrong letters in slots 1 and 2
    EXPECT_EQ(rowValue(), "نا   ");
    clearPlayed();
    tapHint(kReveal);
    wait(300);
    auto p = puzzle();
    int filled = 0;
    int at = 0;
    for (auto& s : p["slots"]) {
        if (s["letter"] == "") continue;
        ++filled;
        at = s["index"];
        EXPECT_EQ(s["fixed"], true);
        // Slots count from 1 and the answer's letters from 0, so slot 3 must hold answer[2].
        EXPECT_EQ(s["letter"], answer[size_t(at - 1)]);
    }
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(visibleKeys(), keysInTray - 1);  // the two free letters are back in the tray
    EXPECT_EQ(p["coins"], "9");
    EXPECT_EQ(timesPlayed("hintExpose2.mp3"), 1);
    // The board shows the letter from now on.
    auto board = crosswordDB::puzzleAt(1);
    // The board is read by the same numbering: slot n of this clue is its position n - 1.
    const clue& c = *board->acrossClues[1];
    auto cell = c.getPositions()[size_t(at - 1)];
    EXPECT_EQ(board->getCellValue(cell), answer[size_t(at - 1)]);

    // Revealing on: the letter that fills the last slot brings the check, and a right answer.
    for (int i = 0; i < 4; ++i) {
        // One slot is already fixed, so four more taps fill all five, whichever slots get picked:
        // 10 - 5 leaves 5 coins.
        tapHint(kReveal);
        wait(100);
    }
    EXPECT_EQ(rowValue(), "رمضان");
    EXPECT_EQ(puzzle()["coins"], "5");
    wait(500);
    EXPECT_EQ(timesPlayed("correctAnswer2.mp3"), 1);
}

TEST_F(PuzzleFlow, PaidRevealsAreStillShownAfterARestart) {
    open(1, "p1:3-10");  // "رمضان"
    const auto answer = stringUtils::strToArr("رمضان");
    tapHint(kReveal);
    wait(300);
    tapHint(kReveal);
    wait(300);
    auto fixedSlots = [&] {
        std::map<int, std::string> out;
        // The local copy keeps the JSON alive while the loop refers into it.
        const auto p = puzzle();
        for (auto& s : p["slots"])
            if (s["fixed"] == true) out[s["index"].get<int>()] = s["letter"];
        return out;
    };
    const auto revealed = fixedSlots();
    // A second reveal on the same slot would leave only one entry in the map.
    ASSERT_EQ(revealed.size(), 2u);
    for (auto& [at, letter] : revealed) EXPECT_EQ(letter, answer[size_t(at - 1)]) << at;
    EXPECT_EQ(puzzle()["coins"], "8");

    restartStores();
    open(1, "p1:3-10");
    EXPECT_EQ(fixedSlots(), revealed);
    EXPECT_EQ(puzzle()["coins"], "8");
    const clue& c = *crosswordDB::puzzleAt(1)->acrossClues[1];
    for (auto& [at, letter] : revealed)
        EXPECT_EQ(crosswordDB::puzzleAt(1)->getCellValue(c.getPositions()[size_t(at - 1)]), letter) << at;
}

TEST_F(PuzzleFlow, RemoveOnSevenDecoysTakesThreeThenThreeThenOneThenNothing) {
    open(1, "p1:1-10");  // "قلم" with seven decoys in play
    EXPECT_EQ(visibleKeys(), 10);
    // One letter leaves the tray, 10 to 9. The first hint returns it and then takes three decoys,
    // which gives the 7 keys of the first step.
    spell({"ق"});
    clearPlayed();
    struct Step {
        int keys, coins, storedDecoys;
    };
    int charges = 0;
    // The last step repeats the one before: with no decoys left, a tap costs no coin and plays no
    // sound.
    for (const Step& s : {Step{7, 9, 4}, Step{4, 8, 1}, Step{3, 7, 0}, Step{3, 7, 0}}) {
        tapHint(kRight);
        wait(300);
        EXPECT_EQ(visibleKeys(), s.keys);
        EXPECT_EQ(puzzle()["coins"], std::to_string(s.coins));
        auto stored = docJson("clues_stats_file")["p1:1-10"];
        ASSERT_TRUE(stored.is_string());
        // The stored text has one letter per decoy left, counted in letters, not bytes. At zero it
        // is still a string, now empty.
        EXPECT_EQ(stringUtils::strLen(stored.get<std::string>()), s.storedDecoys);
        charges = timesPlayed("hintRemove2.mp3");
    }
    EXPECT_EQ(charges, 3);
    EXPECT_EQ(rowValue(), "   ");  // the free letter went back first
    // Every answer letter is still in the tray, and removed decoys stay gone on reopening.
    for (auto l : {"ق", "ل", "م"}) EXPECT_TRUE(tapKey(l)) << l;
    // Those three taps also complete the answer, so the scene gets time to react before the stores
    // restart.
    wait(800);
    restartStores();
    open(1, "p1:1-10");
    EXPECT_EQ(puzzle()["keys"].size(), 3u);
}

TEST_F(PuzzleFlow, TellMoreShowsTheNextStatementThreeTimesOnFourPartsAndIsKeptForLater) {
    open(1, "p1:3-10");
    EXPECT_EQ(puzzle()["question"], "شهر الصيام");
    // The clue opens with the first of its four statements, so three taps show the rest. The
    // fourth entry repeats the third because that tap changes nothing and is free: 10 - 3 leaves
    // 7.
    const char* shown[] = {"شهر الصيام\nفيه ليلة القدر", "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور",
                           "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور\nبعده شوال",
                           "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور\nبعده شوال"};
    clearPlayed();
    for (int i = 0; i < 4; ++i) {
        tapHint(kRight);
        EXPECT_EQ(puzzle()["question"], shown[i]) << i;
    }
    EXPECT_EQ(puzzle()["coins"], "7");
    EXPECT_EQ(timesPlayed("hintRemove2.mp3"), 3);
    EXPECT_EQ(docJson("clueHints_Stat")["p1:3-10"], 3);
    EXPECT_FLOAT_EQ(puzzleScene()->clueText()->style().size, 35);
    tapBack();
    wait(200);
    open(1, "p1:3-10");
    EXPECT_EQ(puzzle()["question"], shown[3]);
}

TEST_F(PuzzleFlow, ASolvedSplitClueShowsTheRestOneASecondAndReturnsAfterFourSeconds) {
    open(1, "p1:3-10");
    ASSERT_TRUE(tapKey("ر"));
    spell({"م", "ض", "ا"});
    ASSERT_TRUE(tapKey("ن"));
    wait(500);  // accepted: the second statement at once
    EXPECT_EQ(puzzle()["question"], "شهر الصيام\nفيه ليلة القدر");
    // From here the third statement is due after 1000 ms, the fourth after 2000 and the return
    // after 4000. The waits of 999 + 1 and 1999 + 1 catch a step that comes even 1 ms early or
    // late.
    wait(999);
    EXPECT_EQ(puzzle()["question"], "شهر الصيام\nفيه ليلة القدر");
    wait(1);
    EXPECT_EQ(puzzle()["question"], "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور");
    wait(1000);
    EXPECT_EQ(puzzle()["question"], "شهر الصيام\nفيه ليلة القدر\nتاسع الشهور\nبعده شوال");
    EXPECT_EQ(puzzle()["coins"], "10");  // free of charge
    wait(1999);
    EXPECT_TRUE(BoardStub::visits.empty());
    wait(1);
    ASSERT_EQ(BoardStub::visits.size(), 1u);
    // The free statements are stored with the same count as paid ones.
    EXPECT_EQ(docJson("clueHints_Stat")["p1:3-10"], 3);
}

TEST_F(PuzzleFlow, ASplitClueSolvedThroughItsCrossingsOpensWithItsFirstStatementOnly) {
    auto board = crosswordDB::puzzleAt(1);
    // Solved on the board directly, without the scene's timed statements.
    board->clueSolved(*board->acrossClues[1]);
    open(1, "p1:3-10");
    EXPECT_EQ(puzzle()["alreadySolved"], true);
    EXPECT_EQ(puzzle()["question"], "شهر الصيام");
}
