#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/display/object.h"
#include "model/grid.h"
#include "scenes/puzzle/letterTile.h"

namespace eng {
class Image;
}

// One slot of the answer row, holding at most one tile.
class letterHolder : public eng::Group {
public:
    letterHolder(const std::string& background, float width, float height);
    static std::shared_ptr<letterHolder> create(const std::string& background, float width, float height) {
        return std::make_shared<letterHolder>(background, width, height);
    }
    const std::shared_ptr<eng::Image>& bg() const { return bg_; }
    // Takes the tile, at the background's place and size. The slot must be empty.
    void setLetter(LetterTilePtr tile);
    void removeLetter();
    const LetterTilePtr& getLetter() const { return tile_; }
    // The tile's letter, or " " when empty.
    std::string getLetterVal() const;
    bool isEmpty() const { return !tile_; }

    float width() const override { return w_; }
    float height() const override { return h_; }

private:
    std::shared_ptr<eng::Image> bg_;
    LetterTilePtr tile_;
};

using LetterHolderPtr = std::shared_ptr<letterHolder>;

// Told of taps on filled slots and of a row that became full.
class wordHolderListener {
public:
    virtual ~wordHolderListener() = default;
    virtual void onHolderTileClicked(int slotIndex, const LetterTilePtr& tile) = 0;
    virtual void onFullAnswer(const std::string& word) = 0;
};

// The answer row: one slot per letter, read right to left. Slot 1, the answer's first letter,
// is the rightmost.
class wordHolder {
public:
    static constexpr const char* kSlotImage = "res/ui/board_piece_empty_v4.png";
    static constexpr float kGap = 10;

    wordHolder(float centerX, float centerY, float width, float height, int length);

    const std::shared_ptr<grid>& view() const { return grid_; }
    // The listener hears taps on filled slots and full rows from now on.
    void setListener(wordHolderListener* listener);
    // Slot i, from 1; null outside the row.
    LetterHolderPtr getTile(int i) const;
    // The lowest empty slot, or 0 when the row is full.
    int nextPlace() const;
    // Puts the tile into slot i; a row that is then full tells the listener its word.
    void setLetter(int i, LetterTilePtr tile);
    // Into the next free slot: the index used, or 0 when full.
    int addLetter(LetterTilePtr tile);
    std::vector<int> getEmptyPlaces() const;
    void removeLetterAtIndex(int i);
    void clear();
    int len() const { return myLen; }
    bool isFull() const { return nextPlace() == 0; }
    // The slots' letters from slot 1 on, an empty slot giving " ".
    std::string getValue() const;
    // The slot of a column of the row (columns from the left).
    int slotOfColumn(int col) const { return myLen + 1 - col; }

    const int myLen;

private:
    std::shared_ptr<grid> grid_;
    std::vector<LetterHolderPtr> slots_;  // slot i at i - 1
    wordHolderListener* listener_ = nullptr;
};

using WordHolderPtr = std::shared_ptr<wordHolder>;
