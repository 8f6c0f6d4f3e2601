#pragma once
#include <random>
#include <string>
#include <vector>
#include "content/clue.h"
#include "model/crossword.h"
#include "scenes/puzzle/hint.h"
#include "scenes/puzzle/keyboard.h"

namespace eng {
class Text;
}

// Split text clues: a question of statements separated by "$", shown one more at a time.
namespace splitClue {

// The maximal runs of characters other than "$"; the spaces around a cut stay with the text.
std::vector<std::string> parts(const std::string& question);
// Counts as split on screen: the flag is set and the question has more than one part.
bool isSplit(const clue& c);
// The first part and the next `revealed` parts, one per line.
std::string shownText(const std::vector<std::string>& parts, int revealed);

}  // namespace splitClue

// The random source of the tray's order and of the hints' choices.
std::mt19937& hintRandom();

// Places one right letter for good in a slot not holding a fixed letter, and shows it on the board.
class revealHint : public Hint {
public:
    revealHint(clue& c, keyboard& kb, crossword& board, Callback onCompleted);
    static std::shared_ptr<revealHint> create(clue& c, keyboard& kb, crossword& board, Callback cb) {
        return std::make_shared<revealHint>(c, kb, board, std::move(cb));
    }
    void apply() override;

private:
    clue& clue_;
    keyboard& keyboard_;
    crossword& board_;
};

// Takes a few decoy letters out of the tray, and out of the clue's stored decoys.
class removeHint : public Hint {
public:
    removeHint(clue& c, keyboard& kb, Callback onCompleted);
    static std::shared_ptr<removeHint> create(clue& c, keyboard& kb, Callback cb) {
        return std::make_shared<removeHint>(c, kb, std::move(cb));
    }
    void apply() override;

private:
    clue& clue_;
    keyboard& keyboard_;
};

// Shows the next statement of a split clue.
class tellMoreHint : public Hint {
public:
    tellMoreHint(clue& c, eng::Text& text, Callback onCompleted);
    static std::shared_ptr<tellMoreHint> create(clue& c, eng::Text& text, Callback cb) {
        return std::make_shared<tellMoreHint>(c, text, std::move(cb));
    }
    void apply() override;

private:
    clue& clue_;
    eng::Text& text_;
};
