/*
 * Keeps the answer row as numbered slots in a one-row grid, each slot holding at most one letter
 * tile. A tile enters through addLetter, which picks the first empty slot, or through setLetter
 * with a chosen one; whenever isFull() then holds, the listener gets the whole word. Taps on
 * filled slots go to the same listener, which decides what happens to the letter. Slot numbers
 * start at 1, while the vector behind them starts at 0.
 */
#include "scenes/puzzle/wordHolder.h"
#include <cassert>
#include "engine/core/log.h"
#include "scenes/puzzle/keys.h"

letterHolder::letterHolder(const std::string& background, float width, float height) {
    w_ = width;
    h_ = height;
    bg_ = add<eng::Image>(background, width, height);
}

void letterHolder::setLetter(LetterTilePtr tile) {
    if (!tile) return;
    if (tile_) {
        assert(!"set Letter already in use");
        eng::logDebug("", "set Letter already in use");
        return;
    }
    // Detached from its old parent first, as the tile moves here from wherever it was shown.
    tile->removeSelf();
    insert(tile);
    tile->setPosition(bg_->x, bg_->y);
    tile->setSize(bg_->width(), bg_->height());
    tile_ = std::move(tile);
}

void letterHolder::removeLetter() {
    if (!tile_) return;
    tile_->removeSelf();
    tile_.reset();
}

// An empty slot reads as a space, so a gap stays visible in getValue(): "a", empty, "b" gives "a
// b".
std::string letterHolder::getLetterVal() const { return tile_ ? tile_->getLetter() : " "; }

wordHolder::wordHolder(float centerX, float centerY, float width, float height, int length)
    : myLen(std::max(1, length)) {
    grid_ = squareGrid(centerX, centerY, width, height, 1, myLen, 0, kGap);
    slots_.resize(size_t(myLen));
    for (int col = 1; col <= myLen; ++col) {
        auto slot = letterHolder::create(kSlotImage, grid_->cellWidth, grid_->cellHeight);
        slots_[size_t(slotOfColumn(col) - 1)] = slot;
        grid_->addTile(slot);
    }
    grid_->layoutCells();
}

void wordHolder::setListener(wordHolderListener* listener) {
    listener_ = listener;
    grid_->setTapListener([this](int, int col) {
        // The grid reports columns, so each is turned into a slot number before the lookup.
        LetterHolderPtr slot = getTile(slotOfColumn(col));
        if (!slot || slot->isEmpty() || !listener_) return false;
        listener_->onHolderTileClicked(slotOfColumn(col), slot->getLetter());
        return true;
    });
}

LetterHolderPtr wordHolder::getTile(int i) const {
    if (i < 1 || i > myLen) return nullptr;
    return slots_[size_t(i - 1)];
}

int wordHolder::nextPlace() const {
    for (int i = 1; i <= myLen; ++i)
        if (slots_[size_t(i - 1)]->isEmpty()) return i;
    // 0 can mean "full" because no slot has that number.
    return 0;
}

void wordHolder::setLetter(int i, LetterTilePtr tile) {
    LetterHolderPtr slot = getTile(i);
    if (!slot) return;
    slot->setLetter(std::move(tile));
    // The listener runs inside this call, before addLetter returns the slot number.
    if (isFull() && listener_) listener_->onFullAnswer(getValue());
}

int wordHolder::addLetter(LetterTilePtr tile) {
    int i = nextPlace();
    if (i) setLetter(i, std::move(tile));
    return i;
}

std::vector<int> wordHolder::getEmptyPlaces() const {
    std::vector<int> out;
    for (int i = 1; i <= myLen; ++i)
        if (slots_[size_t(i - 1)]->isEmpty()) out.push_back(i);
    return out;
}

void wordHolder::removeLetterAtIndex(int i) {
    // Removal does not notify the listener.
    if (auto slot = getTile(i)) slot->removeLetter();
}

void wordHolder::clear() {
    for (auto& s : slots_) s->removeLetter();
}

std::string wordHolder::getValue() const {
    std::string out;
    for (auto& s : slots_) out += s->getLetterVal();
    return out;
}
