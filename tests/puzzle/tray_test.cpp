/*
 * Plays a puzzle's letter tray, its answer row and the keyboard that joins them, using simulated
 * taps and a clock moved by wait(). Tests that tap call make() first, which builds the three
 * objects, puts the two views on the stage and collects each word the full row reports in `words`.
 * The other tests build a tray, a letter list or a tile directly. Hiding and showing a key is a
 * fade, so checks stand on both sides of a wait: a key can be gone for one kind of search and
 * still present for another.
 */
#include <set>
#include "puzzle_env.h"
#include "content/stringUtils.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "scenes/puzzle/keyboard.h"
#include "scenes/puzzle/keys.h"
#include "scenes/puzzle/letterTile.h"
#include "scenes/puzzle/wordHolder.h"

using namespace puzzletest;

namespace {

// One string per letter: Arabic letters take several bytes in UTF-8, so indexing the std::string
// would cut them apart.
std::vector<std::string> letters(const std::string& s) { return stringUtils::strToArr(s); }

class TrayTest : public PuzzleFlow {
protected:
    // A tray of two rows over the letters and a row for the answer, driven by a keyboard.
    void make(const std::string& answer, const std::string& trayLetters) {
        auto ls = letters(trayLetters);
        tray = std::make_shared<keys>(400, 1100, 736, 300, 2, scene_puzzle::trayColumns(int(ls.size())), ls);
        // The slot count is taken in letters, not bytes: "قمر" is six bytes long but needs three
        // slots.
        row = std::make_shared<wordHolder>(400, 900, 740, 100, stringUtils::strLen(answer));
        kb = std::make_shared<keyboard>(tray, row, [this](const std::string& w) { words.push_back(w); });
        engine_->stage().scenes().insert(tray->view());
        engine_->stage().scenes().insert(row->view());
    }
    void tapTile(const eng::DisplayObject& o) {
        // A tile sits inside nested groups, so its own origin has to be converted to content
        // coordinates before a tap can hit it.
        eng::Vec2 c = o.localToContent(0, 0);
        tapAt({c.x, c.y});
    }
    KeysPtr tray;
    WordHolderPtr row;
    KeyboardPtr kb;
    std::vector<std::string> words;
};

}  // namespace

TEST_F(TrayTest, TheTrayHasTwoRowsOfAtLeastSixColumnsFilledRowByRow) {
    struct Case {
        int letters, cols;
        Cell lastFilled;
        bool lastCellEmpty;
    };
    // Six columns is the minimum, so 6 letters fill row 1 and leave row 2 empty. 15 letters need 8
    // columns: 8 go in row 1 and 7 in row 2, which makes {2, 7} the last key and leaves {2, 8}
    // without one.
    for (const Case& c : {Case{12, 6, {2, 6}, false}, Case{11, 6, {2, 5}, true}, Case{15, 8, {2, 7}, true},
                          Case{6, 6, {1, 6}, true}, Case{16, 8, {2, 8}, false}}) {
        std::vector<std::string> ls(size_t(c.letters), "ب");
        keys k(400, 1100, 736, 300, 2, scene_puzzle::trayColumns(c.letters), ls);
        EXPECT_EQ(k.rows(), 2);
        EXPECT_EQ(k.cols(), c.cols) << c.letters;
        EXPECT_NE(k.getKey(c.lastFilled), nullptr) << c.letters;
        EXPECT_EQ(k.getKey({2, c.cols}) == nullptr, c.lastCellEmpty) << c.letters;
        EXPECT_EQ(int(k.allKeys().size()), c.letters);
        // Square keys with 10 between them, as large as the area allows.
        auto a = k.getKey({1, 1}), b = k.getKey({1, 2});
        EXPECT_FLOAT_EQ(a->width(), a->height());
        // Column numbers grow to the right, the opposite of the answer row's slot numbers.
        EXPECT_NEAR(b->x - a->x, a->width() + keys::kGap, 0.01);
    }
}

TEST_F(TrayTest, FindKeyTakesTheFirstVisibleKeyInReadingOrder) {
    // The letter ب sits in columns 2, 4 and 6 of row 1, so each hidden key moves the search on to
    // the next.
    make("باب", "تبثبجب");
    auto first = tray->findKey("ب", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pos, (Cell{1, 2}));
    // Hiding takes the key out of the visible search at once, although its fade still runs; the
    // search with false goes on finding it.
    tray->hideKey({1, 2});
    EXPECT_EQ(tray->findKey("ب", true)->pos, (Cell{1, 4}));
    EXPECT_EQ(tray->findKey("ب", false)->pos, (Cell{1, 2}));  // fading out, still there
    wait(250);
    tray->hideKey({1, 4});
    tray->hideKey({1, 6});
    EXPECT_FALSE(tray->findKey("ب", true));
    // No key was made for خ, so there is nothing to find even when visibility is ignored.
    EXPECT_FALSE(tray->findKey("خ", false));
    wait(250);
    tray->showKey({1, 6}, true);
    EXPECT_FALSE(tray->findKey("ب", true));  // a key fading in is not visible yet
    // The fade in is over by now. Columns 2 and 4 are still hidden, so column 6 is the first
    // match.
    wait(200);
    EXPECT_EQ(tray->findKey("ب", true)->pos, (Cell{1, 6}));
}

TEST_F(TrayTest, TheRowFillsFromTheRightAndReportsEveryTimeItBecomesFull) {
    make("قمر", "رمقبتث");
    // Slot 1, the first letter's, is the rightmost.
    EXPECT_GT(row->getTile(1)->localToContent(0, 0).x, row->getTile(2)->localToContent(0, 0).x);
    EXPECT_GT(row->getTile(2)->localToContent(0, 0).x, row->getTile(3)->localToContent(0, 0).x);
    // Drops the sounds played so far, so that the list below holds just those of the two taps.
    clearPlayed();
    tapTile(*tray->getKey({1, 3}));  // ق
    tapTile(*tray->getKey({1, 2}));  // م
    // The value is read in slot order, with a space standing for each empty slot.
    EXPECT_EQ(row->getValue(), "قم ");
    EXPECT_EQ(row->nextPlace(), 3);
    EXPECT_EQ(played(), (std::vector<std::string>{"sounds/a1.mp3", "sounds/a2.mp3"}));
    EXPECT_TRUE(words.empty());
    tapTile(*tray->getKey({1, 1}));  // ر
    EXPECT_EQ(words, (std::vector<std::string>{"قمر"}));
    // A full row takes no more letters; the tap is still taken.
    tapTile(*tray->getKey({1, 4}));
    EXPECT_TRUE(tray->isTappable({1, 4}));
    EXPECT_EQ(row->getValue(), "قمر");
    // A letter tapped back returns its own key; the row is judged again when it fills.
    wait(300);
    // Taking out the middle letter leaves a gap; the letter after it does not move up.
    tapTile(*row->getTile(2));
    EXPECT_TRUE(tray->isTappable({1, 2}));
    EXPECT_EQ(row->getValue(), "ق ر");
    EXPECT_EQ(row->getEmptyPlaces(), (std::vector<int>{2}));
    // The new letter goes into the gap at slot 2, which fills the row a second time and reports a
    // second word.
    tapTile(*tray->getKey({1, 6}));  // ث
    EXPECT_EQ(words, (std::vector<std::string>{"قمر", "قثر"}));
    // The origin of a slot follows its present tile: slot 2 now points to the key of ث, no longer
    // to {1, 2}.
    EXPECT_EQ(kb->keysOrigin().at(2), (Cell{1, 6}));
}

TEST_F(TrayTest, AFixedTileStaysThroughClearWordAndCannotBeTappedBack) {
    make("قمر", "رمقبتث");
    // The map goes from slot number to letter, and true makes the placed tiles fixed. The م comes
    // from key {1, 2}.
    kb->lettersToHolder({{2, "م"}, {3, "خ"}}, true);  // no key carries خ: skipped
    EXPECT_EQ(row->getValue(), " م ");
    EXPECT_TRUE(row->getTile(2)->getLetter()->fixed);
    EXPECT_TRUE(row->getTile(2)->getLetter()->looksFixed());
    // Slot 1 is still free, so ق lands in front of the fixed tile.
    tapTile(*tray->getKey({1, 3}));
    EXPECT_EQ(row->getValue(), "قم ");
    kb->clearWord();
    EXPECT_EQ(row->getValue(), " م ");
    wait(300);
    tapTile(*row->getTile(2));
    wait(0);
    EXPECT_EQ(row->getValue(), " م ");
    // The key stays used up as long as its letter is held in the row.
    EXPECT_FALSE(tray->isTappable({1, 2}));
    // A slot that holds a tile keeps it: the tray's key stays where it is.
    kb->keyToHolder({1, 1}, 2, false);
    EXPECT_EQ(row->getValue(), " م ");
    EXPECT_TRUE(tray->isTappable({1, 1}));
}

TEST_F(TrayTest, RemovingADecoyThatTheAnswerAlsoHoldsLeavesEnoughKeys) {
    make("باب", "بابب");
    // The tray has three ب and the answer needs two, so one can go; the single ا stays. No key
    // carries خ, so that entry changes nothing. Three of the four keys remain.
    kb->removeKeys({"ب", "خ"});
    wait(250);
    int visible = 0;
    for (auto& k : tray->allKeys()) visible += tray->isVisible(k.pos);
    EXPECT_EQ(visible, 3);
    EXPECT_FALSE(tray->isVisible({1, 1}));  // the first one
    kb->hideAllKeys();
    wait(250);
    for (auto& k : tray->allKeys()) EXPECT_FALSE(tray->isVisible(k.pos));
}

TEST_F(TrayTest, TheTutorialAnswerComesReversedAndInOrderUntilALevelIsSolved) {
    // The answer "جوال" comes back to front as "لاوج", followed by the extra letters in their
    // given order.
    const auto tutorial = scene_puzzle::buildKeybordLetters("جوال", "كلمن");
    EXPECT_EQ(tutorial, letters("لاوجكلمن"));
    app_settings::set(app_settings::maxSolvedLevelKey, 1);
    std::set<std::vector<std::string>> orders;
    // Eight letters with ل twice have 8!/2 = 20160 orders, so twenty shuffles that all agree are
    // practically impossible.
    for (int i = 0; i < 20; ++i) {
        auto ls = scene_puzzle::buildKeybordLetters("جوال", "كلمن");
        // Sorting both sides compares the letters regardless of order and shows that none was lost
        // or added, the double ل included.
        auto sorted = ls;
        std::sort(sorted.begin(), sorted.end());
        auto want = letters("جوالكلمن");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted, want);
        orders.insert(ls);
    }
    EXPECT_GT(orders.size(), 1u);
    // Any other answer is shuffled even before the first solve.
    app_settings::set(app_settings::maxSolvedLevelKey, 0);
    EXPECT_EQ(scene_puzzle::buildKeybordLetters("قمر", "").size(), 3u);
}

TEST_F(TrayTest, LettersSitByTheirOwnSizeAndHeightAndATileScalesToItsSlot) {
    struct Case {
        const char* letter;
        float size, y;
    };
    for (const Case& c : {Case{"ر", 69, -8}, Case{"د", 72, -5}, Case{"ذ", 72, -5}, Case{"ز", 68, -8}, Case{"و", 69, -8},
                          Case{"ا", 70, -3}, Case{"أ", 70, -3}, Case{"ه", 69, -5}, Case{"ة", 69, -5},
                          Case{"ي", 66, -11}, Case{"ب", 66, -8}}) {
        letterTile t(c.letter, 114, 114, false);
        EXPECT_FLOAT_EQ(t.text()->style().size, c.size) << c.letter;
        EXPECT_FLOAT_EQ(t.text()->y, c.y) << c.letter;
        // Changing the letter also has to change the style: a tile that began as د with size 72
        // must drop to 66.
        t.setLetter("ب");
        EXPECT_FLOAT_EQ(t.text()->style().size, 66) << c.letter;
    }
    auto slot = letterHolder::create(wordHolder::kSlotImage, 100, 100);
    auto tile = letterTile::create("ب", 114, 114, false);
    slot->setLetter(tile);
    // The slot fits the 114 wide tile to its own 100, a scale of about 0.877.
    EXPECT_FLOAT_EQ(tile->width(), 100);
    EXPECT_FLOAT_EQ(tile->xScale, 100.f / 114.f);
    // A second tile cannot go into a full slot.
    slot->setLetter(letterTile::create("ت", 114, 114, false));
    EXPECT_EQ(slot->getLetterVal(), "ب");
}
