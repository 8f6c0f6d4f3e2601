#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "engine/text/text_layout.h"

// Caret geometry over the first line of a shaped layout. Positions are byte offsets into the
// layout's text; a caret stands only at the start of a cluster (a letter with its marks, or a
// ligature) or at the end, so it never splits what the font drew as one.
namespace eng::text {

struct CaretStop {
    size_t byte = 0;
    float x = 0;  // layout box x of the caret
};

// Every stop in logical (byte) order, the text's end included. An empty text has one stop, at
// the line's aligned start.
std::vector<CaretStop> caretStops(const Layout& l, size_t textBytes);
// The caret x of a byte offset (the stop at or before it). At the start of a letter the caret
// stands at its leading edge (right of an Arabic letter, left of a Latin one); at the end of the
// text, at the trailing edge of the last letter.
float caretX(const Layout& l, size_t textBytes, size_t byte);
// The stop a finger at layout x means: the nearer edge of the letter under it, else the
// nearest stop.
size_t caretAt(const Layout& l, size_t textBytes, float x);
// The stop after / before a byte offset in logical order (clamped to the text).
size_t nextStop(const Layout& l, size_t textBytes, size_t byte);
size_t prevStop(const Layout& l, size_t textBytes, size_t byte);

struct Span {
    float x0 = 0, x1 = 0;
};
// Where the bytes [from, to) are drawn, as horizontal spans left to right (a range that crosses
// a change of direction falls into several).
std::vector<Span> rangeSpans(const Layout& l, size_t textBytes, size_t from, size_t to);

// Whether a paragraph reads right to left (its first strong letter is Arabic or Hebrew).
bool readsRightToLeft(const std::string& utf8);

}  // namespace eng::text
