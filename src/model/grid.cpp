/*
 * Fits equal cells into an area, places tiles in them and reports taps and touches by row and
 * column. The constructor settles the cell size; addTile then fills cells in index order, and
 * layoutCells must run afterwards to put the tiles in place. Taps come through the grid's own
 * onTap, while touches come from one rectangle at the back of the stage that passes them to the
 * single grid in touchHolder. That holder is a weak pointer, so a destroyed grid simply stops
 * receiving touches.
 */
#include "model/grid.h"
#include <cmath>
#include "engine/core/engine.h"
#include "engine/display/stage.h"

namespace {

// The grid that hears every touch of the screen.
std::weak_ptr<grid> touchHolder;
// A transparent catcher behind everything on the screen: it gets each touch that nothing in
// front took and hands it to the holder.
std::weak_ptr<eng::Rect> catcher;

void ensureCatcher() {
    if (!eng::hasEngine()) return;
    eng::Group& back = eng::engine().stage().background();
    // A catcher left in another stage's background does not count; a new one is made for the
    // current stage.
    if (auto c = catcher.lock(); c && c->parent() == &back) {
        back.moveToBack(c.get());
        return;
    }
    auto c = std::make_shared<eng::Rect>(1e6f, 1e6f);
    c->name = "gridTouchCatcher";
    c->visible = false;
    c->hitTestable = true;
    c->onTouch = [](const eng::TouchEvent& ev) {
        auto g = touchHolder.lock();
        return g ? g->passTouch(ev.phase, ev.x, ev.y) : false;
    };
    back.insertAt(0, c);
    catcher = c;
}

// Column (or row) of a distance from the grid's edge; nothing inside the padding after a cell.
std::optional<int> lineOf(float d, float cell, float pad) {
    float step = cell + pad;
    if (step <= 0) return std::nullopt;
    int n = static_cast<int>(std::floor(d / step)) + 1;
    if (d > n * cell + (n - 1) * pad) return std::nullopt;
    return n;
}

}  // namespace

std::shared_ptr<grid> grid::newInArea(const Area& area) { return std::make_shared<grid>(area); }

grid::grid(const Area& a)
    : rows(std::max(1, a.rows)), cols(std::max(1, a.cols)), rowPad(a.rowPadding), colPad(a.colPadding),
      areaHeight(a.height), verAlign(a.verAlign), dontResizeChild(a.dontResizeChild) {
    float aspect = a.cellAspectRatio > 0 ? a.cellAspectRatio : 1;
    float ph = rowPad * (rows - 1), pw = colPad * (cols - 1);
    // The tighter side sets the cell size: 4 rows and 2 columns of square cells in 200 × 200
    // without padding give 2 > 1, so height decides and cells are 50 × 50.
    if (aspect * rows / cols > (a.height - ph) / (a.width - pw)) {
        cellHeight = (a.height - ph) / rows;
        cellWidth = cellHeight / aspect;
    } else {
        cellWidth = (a.width - pw) / cols;
        cellHeight = cellWidth * aspect;
    }
    gridWidth = cols * cellWidth + (cols - 1) * colPad;
    gridHeight = rows * cellHeight + (rows - 1) * rowPad;
    x = a.centerX;
    y = a.centerY;
    // Sized only here, so rows and cols must not change later.
    cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
}

grid::~grid() = default;

void grid::addTile(eng::ObjectPtr tile) {
    if (!tile || nextCell_ >= cells_.size()) return;
    insert(tile);
    cells_[nextCell_++] = std::move(tile);
}

eng::ObjectPtr grid::getTileAt(Cell c) const {
    if (!cellOnBoard(c, rows, cols)) return nullptr;
    return cells_[static_cast<size_t>(cellIndex(c.row, c.col) - 1)];
}

void grid::layoutCells() {
    float y0 = top();
    if (verAlign == "top") y0 = -areaHeight / 2;
    else if (verAlign == "bottom") y0 = areaHeight / 2 - gridHeight;
    const float x0 = left();
    float cy = y0;
    for (int r = 1; r <= rows; ++r) {
        float cx = x0;
        for (int c = 1; c <= cols; ++c) {
            if (auto& tile = cells_[static_cast<size_t>(cellIndex(r, c) - 1)]) {
                tile->setPosition(cx + cellWidth / 2, cy + cellHeight / 2);
                if (!dontResizeChild) tile->setSize(cellWidth, cellHeight);
            }
            cx += cellWidth + colPad;
        }
        cy += cellHeight + rowPad;
    }
}

std::optional<int> grid::colOfX(float px) const { return lineOf(px - left(), cellWidth, colPad); }
std::optional<int> grid::rowOfY(float py) const { return lineOf(py - top(), cellHeight, rowPad); }

void grid::setTapListener(TapHandler handler) {
    tapHandler_ = std::move(handler);
    onTap = [this](const eng::TapEvent& ev) { return passTap(ev.x, ev.y); };
}

void grid::setTouchListener(TouchHandler handler) {
    touchHandler_ = std::move(handler);
    if (auto other = touchHolder.lock(); other && other.get() != this) other->touchHandler_ = nullptr;
    // shared_from_this needs a grid already owned by a shared_ptr, as from newInArea.
    touchHolder = std::static_pointer_cast<grid>(shared_from_this());
    ensureCatcher();
}

void grid::removeListener() {
    tapHandler_ = nullptr;
    touchHandler_ = nullptr;
    onTap = nullptr;
    // Another grid may have taken the touches since; its hold must stay.
    if (holdsTouch()) touchHolder.reset();
}

bool grid::holdsTouch() const { return touchHolder.lock().get() == this; }

bool grid::passTouch(eng::TouchPhase phase, float contentX, float contentY) {
    if (!touchHandler_) return false;
    eng::Vec2 p = contentToLocal(contentX, contentY);
    auto r = rowOfY(p.y), c = colOfX(p.x);
    // Touches off the cells or in the padding still reach the handler, as -1, -1, so it can follow
    // a finger that leaves the grid.
    int row = -1, col = -1;
    if (r && c && *r >= 1 && *r <= rows && *c >= 1 && *c <= cols) {
        row = *r;
        col = *c;
    }
    auto handler = touchHandler_;  // the handler may remove itself
    return handler(phase, row, col);
}

bool grid::passTap(float contentX, float contentY) {
    if (!tapHandler_) return false;
    eng::Vec2 p = contentToLocal(contentX, contentY);
    auto r = rowOfY(p.y), c = colOfX(p.x);
    // Unlike a touch, a tap off the cells is refused without calling the handler.
    if (!r || !c || *r < 1 || *r > rows || *c < 1 || *c > cols) return false;
    auto handler = tapHandler_;
    return handler(*r, *c);
}
