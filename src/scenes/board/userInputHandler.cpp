/*
 * Builds a word selection out of the grid's touch events and reports it to one listener. The grid
 * calls onTouch() through a lambda; a touch may extend the selection by one cell, shorten it by
 * one or leave it alone, and the listener hears of each change and of the end.
 */
#include "scenes/board/userInputHandler.h"
#include <algorithm>
#include <cstdlib>
#include "model/grid.h"

userInputHandler::~userInputHandler() { removeListener(); }

void userInputHandler::setListener(userInputListener* listener, std::shared_ptr<grid> g) {
    listener_ = listener;
    grid_ = g;
    // The lambda holds a bare pointer to this handler, so the destructor has to take it off a grid
    // that is still alive.
    if (g) g->setTouchListener([this](eng::TouchPhase ph, int row, int col) { return onTouch(ph, row, col); });
}

void userInputHandler::removeListener() {
    if (auto g = grid_.lock()) g->removeListener();
    grid_.reset();
    listener_ = nullptr;
    available_ = nullptr;
}

bool userInputHandler::onTouch(eng::TouchPhase phase, int row, int col) {
    const Cell cell{row, col};
    const bool onBoard = row > 0 && col > 0;
    auto tell = [this] {
        if (listener_) listener_->gridInputUpdate(current_);
    };
    switch (phase) {
        case eng::TouchPhase::Began:
            if (onBoard && availableCell(cell)) {
                current_.push_back(cell);
                tell();
            }
            break;
        case eng::TouchPhase::Moved: {
            if (!onBoard) break;
            // With nothing selected yet, a swipe that began off the board or on an unavailable
            // cell starts at the first available cell it enters.
            if (!current_.empty()) {
                const Cell head = current_.back();
                int dr = cell.row - head.row, dc = cell.col - head.col;
                // From head (2,3), cell (2,4) gives 1 and passes; the diagonal (3,4) gives 2, and
                // the head itself 0.
                if (std::abs(dr) + std::abs(dc) != 1) break;  // not a neighbour of the head
                if (current_.size() >= 2) {
                    const Cell prev = current_[current_.size() - 2];
                    // One straight line: the same step as the last one, either way along it.
                    if (std::abs(dr) != std::abs(head.row - prev.row) || std::abs(dc) != std::abs(head.col - prev.col))
                        break;
                }
            }
            if (!availableCell(cell)) break;
            if (std::find(current_.begin(), current_.end(), cell) == current_.end()) {
                current_.push_back(cell);
                tell();
            } else if (current_.size() >= 2 && current_[current_.size() - 2] == cell) {
                current_.pop_back();  // the finger walked back
                tell();
            }
            break;
        }
        case eng::TouchPhase::Ended: {
            Cells done;
            // Emptied before the listener is called, so the next swipe starts afresh. An empty
            // selection is reported too.
            done.swap(current_);
            if (listener_) listener_->gridInputEnd(done);
            break;
        }
        default: break;
    }
    return true;
}
