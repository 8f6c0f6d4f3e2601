#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "content/contentRules.h"
#include "content/contentTable.h"
#include "tool/tool.h"
#include "tool/religious.h"

// Authoring a season: a clue bank in, thirty boards out. The bank is tools/season/bank.json,
// compiled by tools/season/bank.js from the clue texts and the picture list.
namespace season {

struct BankClue {
    std::string id;                    // where it came from, for messages
    clue::Record rec;                  // the content record; r, c and d are set when placed
    std::string kind;                  // text, split, flag, map, shadow, camera, zoom, picture, double, equation
    int level = 2;                     // 1 easy .. 3 hard
    std::vector<std::string> letters;  // the answer's letters, spaces left out
    std::vector<std::string> decoys;   // the bank's decoy letters, most plausible first
    std::string key;                   // the answer as the season tells answers apart (no spaces, no leading "ال")
    int firstDay = 0, lastDay = 0;     // the days the answer is pinned to; 0: any day
};

// A word of the tutorial board, laid out by hand: the how-to-play hints point at its cells.
struct Pin {
    std::string answer, question;  // the bank clue; the question only where the answer is not enough
    int r = 1, c = 1, d = clue::DIRECTION_ACROSS;
};

struct Bank {
    std::vector<std::string> headings;
    std::vector<BankClue> clues;
    contentRules::Lexicon lexicon;
    std::vector<Pin> tutorial;  // empty: the constructor grows the tutorial board too
    // The month's own answers, by key, and the days they belong to: every season asks each of
    // them on one of its days, and may ask them again in a later year with a new question.
    std::map<std::string, std::pair<int, int>> pinned;
    religious::List religious;  // the religious-text rules every question keeps (religious::defaultPath())
};

// Reads a bank file. Entries that cannot be used (not Arabic letters, too long or short, no
// question) are left out with a line in `problems`.
Bank loadBank(const std::string& path, std::vector<std::string>& problems);
// The bank beside the game's resources (tools/season/bank.json of the source tree), which the
// checks read for levels, singulars and synonyms.
std::string defaultBankPath();

// What one board of the season should be.
struct BoardPlan {
    std::string puzzleId;
    int rows = 11, cols = 10;
    int minClues = 12, maxClues = 16;
    double level = 1;       // the mean clue level wanted, 1 easy .. 3 hard
    bool tutorial = false;  // carries the first how-to-play words
};

// The thirty days: board 1 is the tutorial board, the level rises over the month.
std::vector<BoardPlan> defaultPlan(int boards = 30);

struct BuildOptions {
    uint64_t seed = 1;
    int attempts = 150;             // randomised attempts per board, fewer once one is good enough
    double secondsPerBoard = 60;    // a board that takes longer settles for its best attempt (far beyond
                                    // any real board, so that a loaded machine builds the same season)
    std::set<std::string> exclude;  // answer keys (answerKey) the season must not ask
    // Questions of pinned answers already asked (answer, question): their answers come back
    // with another question.
    std::set<std::pair<std::string, std::string>> excludeQuestions;
    // Clues (answer, question) of the season being rebuilt, preferred wherever they fit, so that
    // a change to the rules moves as few of them as it must.
    std::set<std::pair<std::string, std::string>> keep;
};

struct BuildReport {
    bool ok = false;
    std::vector<std::string> messages;
};

// Constructs the boards of the plan from the bank. Every board satisfies the content rules and,
// beyond them, reads as a crossword: each run of two or more cells in a row or a column is one
// answer, so a swipe always finds its word's first cell.
contentTable::Table build(const Bank& bank, const std::vector<BoardPlan>& plan, const BuildOptions& opts,
                          BuildReport& report);

// The rules a season keeps on top of the content rules (board sizes, answer lengths, decoys,
// tray size, runs, tutorial words, formulas, the difficulty curve); the messages name board and
// clue. The bank gives the clue levels; with an empty bank the curve goes unchecked.
std::vector<std::string> seasonProblems(const contentTable::Table& table, const Bank& bank);

// Set phrasings a season may use only so often ("عاصمة ...", "جمع كلمة ...").
inline constexpr const char* kFormulas[] = {"عاصمة", "جمع كلمة", "عكس كلمة", "مفرد كلمة"};
inline constexpr int kMaxFormulaUses = 8;
// The formula a question opens with, or null.
const char* formulaOf(const std::string& question);

// Stock openings and basic word groups that make a board read like a vocabulary quiz: a board
// asks each at most once, a season only a few times.
inline constexpr const char* kCappedOpenings[] = {"صوت", "نبي", "صغير", "مدينة"};
inline constexpr const char* kLettersCap = "حروف الهجاء";
inline constexpr const char* kFamilyCap = "أفراد العائلة";
inline constexpr const char* kBodyCap = "أعضاء الجسم";
inline constexpr int kMaxCapUses = 6;
// The cap a clue counts against (an opening, or one of the groups above), or null.
const char* capOf(const std::string& answer, const std::string& question);

// The season in blocks of five days: how many clues of each level, and the mean. Clues the bank
// does not hold are counted as unknown.
struct Block {
    int firstDay = 1, lastDay = 5;
    int levels[4] = {0, 0, 0, 0};  // unknown, easy, medium, hard
    double mean() const;
};
std::vector<Block> difficulty(const contentTable::Table& table, const Bank& bank);
void printDifficulty(const std::vector<Block>& blocks, std::ostream& out);

// The table as the game reads it (res/content/README.md).
std::string toJson(const contentTable::Table& table);

// Number of offered decoy letters for an answer of `length` letters on board `day` (from 1).
int decoyCount(int length, int day);

// The answer of the first how-to-play hint, and where it and its across partner start.
inline constexpr const char* kTutorialAnswer = "جوال";
inline constexpr int kTutorialRow = 1, kTutorialCol = 10;

inline constexpr int kMaxRows = 11, kMaxCols = 10, kMinLetters = 2, kMaxLetters = 9, kMaxTray = 16;
inline constexpr int kMinDecoys = 4, kMaxDecoys = 8;

// Draws boards first..last (from 0) of the table into a PNG for review: each board's grid of
// answer letters, where its clues start, and its answer list. Needs no display.
bool drawSheet(const contentTable::Table& table, size_t first, size_t last, const std::string& out, std::string& error);

// The answer as a season tells answers apart: no spaces, no leading "ال".
std::string answerKey(const std::string& answer);

// The picture kind of a question, as the game tells it; "text" or "split" for a text clue.
std::string kindOf(const clue::Record& r);

// nasma-tool season keygen KEY | publish SEASON.json OUT_DIR --key KEY | verify DIR [--pub KEY.pub]
int keygen(std::vector<std::string>& args, tool::Io& io);
int publish(std::vector<std::string>& args, tool::Io& io);
int verify(std::vector<std::string>& args, tool::Io& io);

}  // namespace season
