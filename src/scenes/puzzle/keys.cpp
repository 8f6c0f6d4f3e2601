/*
 * Builds the tray's tiles in a grid and tracks which of them can still be used. Cells are turned
 * into entries of keys_ by at(), which the queries, taps, hideKey and showKey go through, so a
 * cell off the board or without a letter is simply no key. The tappable flag changes at once while
 * the opacity follows over a fade, and isVisible needs both.
 */
#include "scenes/puzzle/keys.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"

std::shared_ptr<grid> squareGrid(float centerX, float centerY, float width, float height, int rows, int cols,
                                 float rowGap, float colGap) {
    grid::Area a;
    a.rows = rows;
    a.cols = cols;
    a.width = width;
    a.height = height;
    a.centerX = centerX;
    a.centerY = centerY;
    a.rowPadding = rowGap;
    a.colPadding = colGap;
    return grid::newInArea(a);
}

keys::keys(float centerX, float centerY, float width, float height, int rows, int cols,
           const std::vector<std::string>& letters) {
    grid_ = squareGrid(centerX, centerY, width, height, rows, cols, kGap, kGap);
    keys_.resize(size_t(grid_->rows) * size_t(grid_->cols));
    // Letters beyond the number of cells are dropped; with too few letters the last cells keep a
    // null tile, which at() and allKeys() pass over.
    const size_t n = std::min(letters.size(), keys_.size());
    for (size_t i = 0; i < n; ++i) {
        auto tile = letterTile::create(letters[i], grid_->cellWidth, grid_->cellHeight, false);
        Cell pos = grid::indexToCell(int(i) + 1, grid_->rows, grid_->cols);
        tile->onTap = [this, pos](const eng::TapEvent&) {
            // The key is looked up again at each tap, so the current tappable flag counts; a used
            // key leaves the tap unhandled.
            const Key* k = at(pos);
            if (!k || !k->tappable || !listener_) return false;
            return listener_(pos.row, pos.col);
        };
        keys_[i].tile = tile;
        grid_->addTile(tile);
    }
    grid_->layoutCells();
}

const keys::Key* keys::at(Cell pos) const {
    if (!cellOnBoard(pos, grid_->rows, grid_->cols)) return nullptr;
    const Key& k = keys_[size_t(grid_->cellIndex(pos.row, pos.col) - 1)];
    return k.tile ? &k : nullptr;
}

keys::Key* keys::at(Cell pos) { return const_cast<Key*>(static_cast<const keys*>(this)->at(pos)); }

LetterTilePtr keys::getKey(Cell pos) const {
    const Key* k = at(pos);
    return k ? k->tile : nullptr;
}

bool keys::isTappable(Cell pos) const {
    const Key* k = at(pos);
    return k && k->tappable;
}

bool keys::isVisible(Cell pos) const {
    // A key whose fade-out has just begun is still opaque, but already on its way out.
    const Key* k = at(pos);
    return k && k->tappable && k->tile->alpha == 1.f;
}

// Only the key's fade is replaced: a slide-in keeps running.
static void fadeTo(LetterTilePtr& tile, eng::TransitionId& fade, float alpha) {
    auto& tr = eng::engine().transitions();
    // Without this, a key hidden and shown again within the fade time would have two fades pulling
    // its alpha in opposite directions.
    tr.cancel(fade);
    eng::TweenProps p;
    p.alpha = alpha;
    eng::TweenOptions o;
    o.time = keys::kFadeMs;
    fade = tr.to(tile, p, o);
}

void keys::hideKey(Cell pos) {
    Key* k = at(pos);
    if (!k) return;
    // Cleared before the fade starts, so that a second tap or a findKey for visible keys in the
    // same frame no longer gets this key.
    k->tappable = false;
    fadeTo(k->tile, k->fade, 0);
}

void keys::showKey(Cell pos, bool animate) {
    Key* k = at(pos);
    if (!k) return;
    k->tappable = true;
    if (animate) {
        fadeTo(k->tile, k->fade, 1);
    } else {
        // A fade-out still running would lower the alpha again after it is set to 1 below.
        eng::engine().transitions().cancel(k->fade);
        k->tile->alpha = 1;
    }
}

std::optional<keys::Found> keys::findKey(const std::string& letter, bool visibleOnly) const {
    for (auto& f : allKeys())
        if (f.tile->getLetter() == letter && (!visibleOnly || isVisible(f.pos))) return f;
    return std::nullopt;
}

std::vector<keys::Found> keys::allKeys() const {
    std::vector<Found> out;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].tile) out.push_back({keys_[i].tile, grid::indexToCell(int(i) + 1, grid_->rows, grid_->cols)});
    return out;
}
