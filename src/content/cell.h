#pragma once
#include <vector>

// A cell of a board or a grid: row counted from the top, column from the left, both from 1.
struct Cell {
    int row = 0;
    int col = 0;
    bool operator==(const Cell&) const = default;
};

using Cells = std::vector<Cell>;

// Cells are numbered row by row from the top, and within a row from the left, from 1.
// Column 1 is the leftmost column on the screen whatever the reading direction.
inline int cellToIndex(Cell c, int rows, int cols) {
    (void)rows;
    return (c.row - 1) * cols + c.col;
}

inline Cell indexToCell(int index, int rows, int cols) {
    (void)rows;
    if (cols < 1) return {};
    return {(index - 1) / cols + 1, (index - 1) % cols + 1};
}

inline bool cellOnBoard(Cell c, int rows, int cols) {
    return c.row >= 1 && c.row <= rows && c.col >= 1 && c.col <= cols;
}
