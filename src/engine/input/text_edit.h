#pragma once
#include <cstddef>
#include <string>

namespace eng {

// The text of a one-line field and what editing does to it. Offsets are UTF-8 bytes and always
// fall on character boundaries; the selection runs between `anchor` and `caret`.
struct TextEdit {
    std::string text;
    size_t caret = 0;
    size_t anchor = 0;
    size_t maxChars = 0;  // characters (not bytes); 0: no limit

    bool hasSelection() const { return anchor != caret; }
    size_t selStart() const { return anchor < caret ? anchor : caret; }
    size_t selEnd() const { return anchor < caret ? caret : anchor; }

    // Replaces the text, caret at its end. Returns whether it changed.
    bool set(const std::string& s);
    // Types or pastes s over the selection; cut to the room left under maxChars. Line breaks
    // become one space (one line only), other control characters and broken UTF-8 are dropped.
    bool insert(const std::string& s);
    bool backspace();      // the selection, else the character before the caret
    bool deleteForward();  // the selection, else the character after the caret
    void selectAll() { anchor = 0, caret = text.size(); }
    void moveTo(size_t byte);  // collapses the selection, snapped to a character boundary
    std::string selected() const { return text.substr(selStart(), selEnd() - selStart()); }
};

// A text made fit for one line: valid UTF-8, runs of line breaks as one space (none at the
// ends), tabs as spaces, no other control characters.
std::string singleLine(const std::string& s);
// Characters (code points) of valid UTF-8.
size_t charCount(const std::string& s);
// Byte offset of character n (clamped to the end).
size_t charOffset(const std::string& s, size_t n);

}  // namespace eng
