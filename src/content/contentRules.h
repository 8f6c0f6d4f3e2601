#pragma once
#include <map>
#include <string>
#include <vector>
#include "content/contentTable.h"

// The rules the content must keep; the game trusts its content and never runs these itself.
namespace contentRules {

inline constexpr int kMaxBoards = 30;

// Every rule a table breaks, board by board and clue by clue in content order:
// - at most kMaxBoards boards, each with its own id;
// - every clue's cells on its board, and crossing clues with the same letter where they cross;
// - no two clues of a board with the same answer once spaces are removed, nor two starting at
//   the same cell in the same direction;
// - every clue keeps a cell that no later clue of the board (across clues first, then down
//   clues) covers;
// - answers (with at least one letter) and decoys of Arabic letters and spaces only.
// What the clue bank knows about words, for the editor's rules below.
struct Lexicon {
    std::map<std::string, std::string> singular;               // a plural answer -> its singular
    std::map<std::string, std::vector<std::string>> synonyms;  // an answer -> other answers of its length
};

std::vector<contentTable::Problem> check(const contentTable::Table& table);

// The editor's rules, on top of check(): no question of a board gives away another clue's
// answer (the answer, without "ال", or its singular, inside the question's words), no two
// answers of a board are listed synonyms, and no tray (the answer's letters and its decoys)
// spells a listed synonym of the answer.
std::vector<contentTable::Problem> checkEditorial(const contentTable::Table& table, const Lexicon& lexicon);

// The ways an answer can show in a question: each a run of words in the form words() gives.
using Form = std::vector<std::string>;
std::vector<Form> answerForms(const std::string& answer, const Lexicon& lexicon);
// A question's words with the marks taken out and the hamza, alef maqsura and taa marbuta forms
// made one; a picture question has none.
std::vector<std::string> words(const std::string& question);
// Whether the words hold one of the forms, through a leading و ف ب ل ك or "ال" and an ending
// such as the ي of "مصري".
bool mentions(const std::vector<std::string>& words, const std::vector<Form>& forms);
// Whether the lexicon lists either answer as a synonym of the other: one board asks only one.
bool synonymous(const std::string& a, const std::string& b, const Lexicon& lexicon);
// The synonym of the answer that its tray spells; empty when none does.
std::string traySynonym(const std::string& answer, const std::string& decoys, const Lexicon& lexicon);

// An Arabic letter, hamza forms and alef maqsura included; no marks, no tatweel.
bool isArabicLetter(char32_t cp);

}  // namespace contentRules
