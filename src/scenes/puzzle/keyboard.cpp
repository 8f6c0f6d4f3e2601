/*
 * Carries letters between the tray and the answer row, listening to both. A tap in the tray goes
 * through onKeyTapped to keyToHolder, and a tap on a slot through onHolderTileClicked to
 * holderToKeys. The tile in a slot is a new one while its key stays hidden in the tray, so
 * keysOrigin_ remembers, by slot, which key to show again.
 */
#include "scenes/puzzle/keyboard.h"
#include <algorithm>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "platform/Sounds.h"

// Slots count from 1 and the list from 0: with ten sounds, slot 3 gives entry 2, and slot 12 is
// clamped to 10, entry 9. The list must not be empty, as the clamp needs an upper bound of at
// least 1.
const char* keySoundOf(int slotIndex) {
    const int n = int(Sounds::keySounds.size());
    return Sounds::keySounds[size_t(std::clamp(slotIndex, 1, n) - 1)];
}

keyboard::keyboard(KeysPtr k, WordHolderPtr h, std::function<void(const std::string&)> onFull)
    : keys_(std::move(k)), holder_(std::move(h)), onFull_(std::move(onFull)) {
    holder_->setListener(this);
    keys_->setClickListener([this](int row, int col) { return onKeyTapped(row, col); });
}

keyboard::~keyboard() {
    // Both listeners reach this object through a raw pointer, and the shared tray and row may
    // outlive it.
    holder_->setListener(nullptr);
    keys_->setClickListener(nullptr);
}

void keyboard::lettersToHolder(const std::vector<Entry>& entries, bool fixed) {
    for (const auto& e : entries)
        if (auto found = keys_->findKey(e.letter, true)) keyToHolder(found->pos, e.index, fixed);
}

void keyboard::keyToHolder(Cell pos, int slotIndex, bool fixed) {
    LetterTilePtr key = keys_->getKey(pos);
    LetterHolderPtr slot = holder_->getTile(slotIndex);
    if (!key || !slot || !slot->isEmpty()) return;
    keys_->hideKey(pos);
    auto tile = letterTile::create(key->getLetter(), key->width(), key->height(), fixed);
    tile->fixed = fixed;
    // The entry stays when the slot empties and is overwritten at the next fill; holderToKeys
    // reads it only for a filled slot.
    keysOrigin_[slotIndex] = pos;
    tile->alpha = 0;
    eng::TweenProps p;
    p.alpha = 1;
    eng::TweenOptions o;
    o.time = kFadeMs;
    eng::engine().transitions().to(tile, p, o);
    holder_->setLetter(slotIndex, tile);
}

void keyboard::holderToKeys(int slotIndex, bool playSound, bool animate) {
    LetterHolderPtr slot = holder_->getTile(slotIndex);
    if (!slot || slot->isEmpty() || slot->getLetter()->fixed) return;
    if (auto it = keysOrigin_.find(slotIndex); it != keysOrigin_.end()) keys_->showKey(it->second, animate);
    if (animate) {
        // Emptied at the end of a 0 ms fade, one frame later; a slot refilled by then keeps its tile.
        LetterTilePtr tile = slot->getLetter();
        std::weak_ptr<letterHolder> ws = slot;
        std::weak_ptr<letterTile> wt = tile;
        auto& tr = eng::engine().transitions();
        // Stops the fade-in begun by keyToHolder, which would otherwise go on raising alpha
        // against this fade.
        tr.cancelObject(tile.get());
        eng::TweenProps p;
        p.alpha = 0;
        eng::TweenOptions o;
        o.time = 0;
        o.onComplete = [ws, wt] {
            auto s = ws.lock();
            auto t = wt.lock();
            if (s && t && s->getLetter() == t) s->removeLetter();
        };
        tr.to(tile, p, o);
    } else {
        slot->removeLetter();
    }
    if (playSound) Sounds::play(Sounds::keyTap);
}

void keyboard::clearWord() {
    // Without animation the slots are empty and the keys opaque on return, so a caller can look
    // for free slots and visible keys straight away.
    for (int i = 1; i <= holder_->len(); ++i) holderToKeys(i, false, false);
}

// A key just hidden no longer counts as visible, so a letter listed twice takes out two different
// keys.
void keyboard::removeKeys(const std::vector<std::string>& letters) {
    for (const auto& l : letters)
        if (auto found = keys_->findKey(l, true)) keys_->hideKey(found->pos);
}

void keyboard::hideAllKeys() {
    for (auto& k : keys_->allKeys()) keys_->hideKey(k.pos);
}

void keyboard::animateIn() {
    const float ch = eng::engine().contentHeight();
    auto& tr = eng::engine().transitions();
    for (auto& k : keys_->allKeys()) {
        eng::TweenProps p;
        p.x = k.tile->x;
        p.y = k.tile->y;
        k.tile->setPosition(0, ch);
        eng::TweenOptions o;
        o.time = kSlideInMs;
        tr.to(k.tile, p, o);
    }
}

void keyboard::wrongAnimate() {
    for (int i = 1; i <= holder_->len(); ++i) {
        auto slot = holder_->getTile(i);
        if (!slot->isEmpty() && !slot->getLetter()->fixed) slot->getLetter()->wrongAnimate();
    }
}

void keyboard::correctAnimate() {
    for (int i = 1; i <= holder_->len(); ++i) {
        auto slot = holder_->getTile(i);
        if (!slot->isEmpty()) slot->getLetter()->correctAnimate();
    }
}

bool keyboard::onKeyTapped(int row, int col) {
    int slot = holder_->nextPlace();
    // Slots start at 1, so 0 means that none is free; the tap then moves nothing and makes no
    // sound.
    if (slot != 0) {
        keyToHolder({row, col}, slot, false);
        Sounds::play(keySoundOf(slot));
    }
    return true;
}

void keyboard::onHolderTileClicked(int slotIndex, const LetterTilePtr&) { holderToKeys(slotIndex, true, true); }

void keyboard::onFullAnswer(const std::string& word) {
    if (onFull_) onFull_(word);
}
