#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/cell.h"
#include "engine/anim/transitions.h"
#include "model/grid.h"
#include "scenes/puzzle/letterTile.h"

// The tray: letter keys in a grid, filled row by row from the top left. A key is in the tray
// (tappable, opaque) or used (faded out); it counts as visible only in the tray at full opacity,
// so a key fading in or out is not visible.
class keys {
public:
    static constexpr float kGap = 10;
    static constexpr int64_t kFadeMs = 200;

    keys(float centerX, float centerY, float width, float height, int rows, int cols,
         const std::vector<std::string>& letters);

    int rows() const { return grid_->rows; }
    int cols() const { return grid_->cols; }
    const std::shared_ptr<grid>& view() const { return grid_; }

    LetterTilePtr getKey(Cell pos) const;
    bool isTappable(Cell pos) const;
    bool isVisible(Cell pos) const;
    void hideKey(Cell pos);
    void showKey(Cell pos, bool animate);

    struct Found {
        LetterTilePtr tile;
        Cell pos;
    };
    // The first key in reading order (rows from the top, columns from the left) with the letter,
    // visible when asked for.
    std::optional<Found> findKey(const std::string& letter, bool visibleOnly) const;
    // Every key with its place, in reading order.
    std::vector<Found> allKeys() const;

    void setClickListener(std::function<bool(int row, int col)> f) { listener_ = std::move(f); }

private:
    struct Key {
        LetterTilePtr tile;
        bool tappable = true;
        eng::TransitionId fade = 0;
    };
    const Key* at(Cell pos) const;
    Key* at(Cell pos);
    std::shared_ptr<grid> grid_;
    std::vector<Key> keys_;  // by cell index - 1; empty cells past the letters
    std::function<bool(int, int)> listener_;
};

using KeysPtr = std::shared_ptr<keys>;

// A grid of square cells in an area centred on (centerX, centerY), as the tray and the answer row use.
std::shared_ptr<grid> squareGrid(float centerX, float centerY, float width, float height, int rows, int cols,
                                 float rowGap, float colGap);
