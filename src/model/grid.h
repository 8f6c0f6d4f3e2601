#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/cell.h"
#include "engine/display/object.h"

// Equal cells in rows and columns fitted into an area, one display tile per cell, and screen
// points turned back into rows and columns. The group sits at the area's centre: its own
// coordinates have their origin there, x to the right and y downwards.
class grid : public eng::Group {
public:
    struct Area {
        int rows = 1, cols = 1;
        float width = 0, height = 0;
        float centerX = 0, centerY = 0;
        float cellAspectRatio = 1;  // cell height over cell width
        float rowPadding = 0, colPadding = 0;
        std::string verAlign = "center";  // "center", "top" or "bottom"
        bool dontResizeChild = false;
    };
    // Taps as (row, column); touches as (phase, row, column), both -1 off the cells.
    using TapHandler = std::function<bool(int row, int col)>;
    using TouchHandler = std::function<bool(eng::TouchPhase phase, int row, int col)>;

    static std::shared_ptr<grid> newInArea(const Area& area);
    explicit grid(const Area& area);
    ~grid() override;

    int rows, cols;
    float cellWidth = 0, cellHeight = 0;
    float rowPad, colPad;
    float gridWidth = 0, gridHeight = 0;
    float areaHeight;  // used by top and bottom alignment
    std::string verAlign;
    bool dontResizeChild;

    static int cellToIndex(Cell c, int rows, int cols) { return ::cellToIndex(c, rows, cols); }
    static Cell indexToCell(int index, int rows, int cols) { return ::indexToCell(index, rows, cols); }
    int cellIndex(int row, int col) const { return ::cellToIndex({row, col}, rows, cols); }

    // Puts the tile in the next free cell (cell 1 first) and into the group. A tile past the
    // last cell is ignored.
    void addTile(eng::ObjectPtr tile);
    eng::ObjectPtr getTileAt(Cell c) const;
    float getCellWidth() const { return cellWidth; }
    float getCellHight() const { return cellHeight; }
    float left() const { return -gridWidth / 2; }
    float top() const { return -gridHeight / 2; }
    // Moves every tile to the centre of its cell and, unless dontResizeChild, sizes it to the cell.
    void layoutCells();
    // Column of an x (row of a y) in the grid's coordinates; may be below 1 or above the
    // count off the grid; nothing inside the padding after a cell.
    std::optional<int> colOfX(float x) const;
    std::optional<int> rowOfY(float y) const;

    void setTapListener(TapHandler handler);
    // From now on every touch on the screen that no object in front took is passed on. Only one
    // grid at a time holds a touch handler: setting one takes it from any other grid.
    void setTouchListener(TouchHandler handler);
    void removeListener();
    bool holdsTouch() const;

    // The passing steps, for a point in content coordinates; what the handler returned.
    bool passTouch(eng::TouchPhase phase, float contentX, float contentY);
    bool passTap(float contentX, float contentY);

private:
    std::vector<eng::ObjectPtr> cells_;  // by cell index - 1
    size_t nextCell_ = 0;
    TapHandler tapHandler_;
    TouchHandler touchHandler_;
};

using GridPtr = std::shared_ptr<grid>;
