#pragma once
#include <functional>
#include <memory>
#include "content/cell.h"
#include "engine/display/object.h"

class grid;

// What the board hears from a swipe.
class userInputListener {
public:
    virtual ~userInputListener() = default;
    // The selection changed while the finger moves.
    virtual void gridInputUpdate(const Cells& selected) = 0;
    // The finger left the screen with this selection.
    virtual void gridInputEnd(const Cells& selected) = 0;
};

// Turns the touches the board's grid passes on into a selection that only grows along a
// straight line of neighbouring available cells, and that the finger can walk back.
class userInputHandler {
public:
    using CellTest = std::function<bool(Cell)>;

    userInputHandler() = default;
    ~userInputHandler();

    // No test: every cell may be selected.
    void setAvailableCellFunction(CellTest test) { available_ = std::move(test); }
    // Takes the grid's touches from now on.
    void setListener(userInputListener* listener, std::shared_ptr<grid> g);
    // Stops the grid's touch passing and forgets the listener and the test.
    void removeListener();

    // One touch as the grid passes it: row and column -1 outside the board.
    bool onTouch(eng::TouchPhase phase, int row, int col);
    const Cells& current() const { return current_; }

private:
    bool availableCell(Cell c) const { return !available_ || available_(c); }
    Cells current_;
    userInputListener* listener_ = nullptr;
    std::weak_ptr<grid> grid_;
    CellTest available_;
};
