#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "content/cell.h"
#include "scenes/puzzle/keys.h"
#include "scenes/puzzle/wordHolder.h"

// Moves letters between the tray and the answer row and reports a full answer. A tapped key
// fades out of the tray and its letter shows in the next free slot; a tapped slot sends its
// letter back, unless the letter is fixed.
class keyboard : public wordHolderListener {
public:
    static constexpr int64_t kFadeMs = 200;
    static constexpr int64_t kSlideInMs = 800;

    struct Entry {
        int index = 0;  // slot, from 1
        std::string letter;
    };

    // Without a listener (a solved clue) a full row is not reported.
    keyboard(KeysPtr keys, WordHolderPtr holder, std::function<void(const std::string&)> onFullAnswerListener);
    ~keyboard() override;

    // Each entry's letter, taken from a visible key, into its slot; letters no key carries are skipped.
    void lettersToHolder(const std::vector<Entry>& entries, bool fixed);
    void keyToHolder(Cell pos, int slotIndex, bool fixed);
    // Back to the tray, unless the slot is empty or its tile fixed.
    void holderToKeys(int slotIndex, bool playSound, bool animate);
    // Every free letter back to the tray; fixed ones stay.
    void clearWord();
    std::vector<int> getHiddenLetters() const { return holder_->getEmptyPlaces(); }
    void removeKeys(const std::vector<std::string>& letters);
    void hideAllKeys();
    void animateIn();
    void wrongAnimate();
    void correctAnimate();

    // A tapped key of the tray: into the next free slot. Always handled.
    bool onKeyTapped(int row, int col);
    void onHolderTileClicked(int slotIndex, const LetterTilePtr& tile) override;
    void onFullAnswer(const std::string& word) override;

    const KeysPtr& getKeys() const { return keys_; }
    const WordHolderPtr& getHolder() const { return holder_; }
    const std::map<int, Cell>& keysOrigin() const { return keysOrigin_; }

private:
    KeysPtr keys_;
    WordHolderPtr holder_;
    std::function<void(const std::string&)> onFull_;
    std::map<int, Cell> keysOrigin_;
};

using KeyboardPtr = std::shared_ptr<keyboard>;

// The sound of a letter landing in a slot: a rising note by slot, the last one past the tenth.
const char* keySoundOf(int slotIndex);
