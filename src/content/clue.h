#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/cell.h"

// One word of a board: where its answer lies, which way it runs, its question, answer and the
// decoy letters that join the answer's letters on the keyboard.
class clue {
public:
    static constexpr int DIRECTION_ACROSS = 1;
    static constexpr int DIRECTION_DOWN = 2;

    // A clue record of the content.
    struct Record {
        int r = 1;  // row of the first letter, from the top
        int c = 1;  // column of the first letter, from the left
        int d = DIRECTION_ACROSS;
        std::string a;    // answer; words separated by spaces
        std::string q;    // question text or picture path
        std::string q2;   // second picture, may be empty
        std::string t;    // category heading
        std::string e;    // decoy letters
        bool sp = false;  // statements separated by "$", revealed one by one
        double tSize = 50;
        std::optional<double> p;  // picture tuning
    };

    // Builds the clue of a board; the stored decoys, when any, replace the record's.
    clue(const std::string& boardId, const Record& record);

    int row = 1, col = 1;
    int direction = DIRECTION_ACROSS;
    std::string title, question, q2;
    bool sp = false;
    double tSize = 50;
    std::string answer;
    std::optional<double> param;
    std::string extra;   // decoy letters still on offer
    std::string clueId;  // "b7:1-8" across, "b7:1|8" down

    // The cells of the answer's letters, first letter first: across answers run right to
    // left, down answers top to bottom.
    Cells getPositions() const;
    Cell getPlacement() const { return {row, col}; }
    // Letters of the answer, spaces not counted.
    int answerLen() const { return static_cast<int>(letters_.size()); }
    // The answer without its white space when `noSpaces`, else as stored.
    std::string getAnswer(bool noSpaces) const;
    // The answer's letters in order, one per cell of getPositions().
    const std::vector<std::string>& letters() const { return letters_; }
    std::optional<double> getParam() const { return param; }

    bool isCross() const { return direction != DIRECTION_DOWN; }
    bool isImage() const;
    bool isCam() const;
    bool isFlag() const;
    bool isMap() const;
    bool isThel() const;
    bool isEqu() const;
    bool isZoom() const;
    bool isDoubled() const { return !q2.empty(); }
    bool isSplit() const { return sp; }

    // Takes the first remaining occurrence of each letter in turn out of `extra` (a letter that
    // is not there is skipped) and stores the result.
    void removeExtra(const std::vector<std::string>& lettersToRemove);
    void loadStatus();
    void saveStatus() const;

    // The resource path of a content picture: the name inside x/. A name that would leave x/
    // (absolute, "..") gives an empty path, drawn as a missing picture.
    static std::string picturePath(const std::string& name);

    // The id of the clue at a cell of a board.
    static std::string makeId(const std::string& boardId, int row, int col, int direction);
    // The letters of an answer, spaces left out.
    static std::vector<std::string> lettersOf(const std::string& answer);
    // The cells of an answer of `length` letters whose first letter is at `first`.
    static Cells positionsOf(Cell first, int direction, int length);

private:
    std::vector<std::string> letters_;
};

using CluePtr = std::shared_ptr<clue>;
