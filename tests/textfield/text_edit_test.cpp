/*
 * Runs TextEdit's operations on short Latin and Arabic strings. Caret and anchor are byte offsets,
 * while the length limit and the counting helpers work in characters, so two-byte Arabic letters
 * expose a mix-up of the two. Most checks are rows of one table run by a single loop; two plain
 * tests cover caret movement and the free functions.
 */
#include <gtest/gtest.h>

#include "engine/input/text_edit.h"

using eng::TextEdit;

namespace {

// Builds an edit with the caret (and selection anchor) given as byte offsets.
TextEdit at(const std::string& text, size_t caret, size_t anchor, size_t maxChars = 0) {
    TextEdit e;
    e.text = text;
    e.caret = caret;
    e.anchor = anchor;
    // Zero sets no limit: the paste row puts in ten characters with it.
    e.maxChars = maxChars;
    return e;
}

struct Case {
    const char* what;
    TextEdit start;
    std::function<bool(TextEdit&)> op;
    std::string text;
    size_t caret;
    bool changed;
};

}  // namespace

TEST(TextEdit, Operations) {
    const std::string ali = "علي";  // 6 bytes
    // The carets are worked out in bytes. In the paste row the outer breaks and the \x07 go, and
    // the inner breaks and the tab become single spaces: 8 + 1 + 3 + 1 + 1 = 14. Where a selection
    // makes room, the five selected characters go first, then four letters and a space fit: 8 + 1
    // = 9.
    const Case cases[] = {
        {"insert in the middle", at("ac", 1, 1), [](TextEdit& e) { return e.insert("b"); }, "abc", 2, true},
        {"insert Arabic after Latin", at("Ali ", 4, 4), [](TextEdit& e) { return e.insert("محمد"); }, "Ali محمد", 12,
         true},
        {"backspace at the start", at(ali, 0, 0), [](TextEdit& e) { return e.backspace(); }, ali, 0, false},
        {"backspace takes a whole Arabic letter", at(ali, 6, 6), [](TextEdit& e) { return e.backspace(); }, "عل", 4,
         true},
        {"backspace between scripts", at("aب", 3, 3), [](TextEdit& e) { return e.backspace(); }, "a", 1, true},
        {"delete at the end", at(ali, 6, 6), [](TextEdit& e) { return e.deleteForward(); }, ali, 6, false},
        {"delete takes a whole letter", at(ali, 0, 0), [](TextEdit& e) { return e.deleteForward(); }, "لي", 0, true},
        {"typing replaces the selection", at("Ali Omar", 4, 8), [](TextEdit& e) { return e.insert("عمر"); }, "Ali عمر",
         10, true},
        {"backspace removes the selection", at(ali, 0, 6), [](TextEdit& e) { return e.backspace(); }, "", 0, true},
        {"paste with line breaks", at("", 0, 0), [](TextEdit& e) { return e.insert("\r\nمحمد\n\nAli\t1\x07\n"); },
         "محمد Ali 1", 14, true},
        {"broken UTF-8 is dropped", at("", 0, 0), [](TextEdit& e) { return e.insert("a\xd9z\xff"); }, "az", 2, true},
        {"max length counts letters, not bytes", at("محمد", 8, 8, 5), [](TextEdit& e) { return e.insert("Ali"); },
         "محمدA", 9, true},
        {"max length never cuts a letter", at("abcd", 4, 4, 5), [](TextEdit& e) { return e.insert("محمد"); }, "abcdم",
         6, true},
        {"full: nothing goes in", at("abcde", 2, 2, 5), [](TextEdit& e) { return e.insert("x"); }, "abcde", 2, false},
        {"full: a selection makes room", at("abcde", 0, 5, 5), [](TextEdit& e) { return e.insert("محمد علي"); },
         "محمد ", 9, true},
        {"set cuts to the limit", at("", 0, 0, 3), [](TextEdit& e) { return e.set("عمر بن"); }, "عمر", 6, true},
    };
    for (const Case& c : cases) {
        // A copy, because the operation edits it and the table is const.
        TextEdit e = c.start;
        EXPECT_EQ(c.op(e), c.changed) << c.what;
        EXPECT_EQ(e.text, c.text) << c.what;
        EXPECT_EQ(e.caret, c.caret) << c.what;
        EXPECT_FALSE(e.hasSelection()) << c.what;
    }
}

TEST(TextEdit, MoveSnapsToALetterBoundary) {
    TextEdit e = at("علي", 0, 0);
    e.moveTo(3);  // inside the second letter
    // Letters start at bytes 0, 2 and 4, so 3 falls back to 2.
    EXPECT_EQ(e.caret, 2u);
    e.moveTo(100);
    EXPECT_EQ(e.caret, 6u);
    e.selectAll();
    EXPECT_EQ(e.selected(), "علي");
}

TEST(TextEdit, CountsAndOffsets) {
    EXPECT_EQ(eng::charCount("محمد Ali"), 8u);
    // Four letters of two bytes and the space: 8 + 1 = 9.
    EXPECT_EQ(eng::charOffset("محمد Ali", 5), 9u);
    // A count past the end gives the length.
    EXPECT_EQ(eng::charOffset("ab", 9), 2u);
    EXPECT_EQ(eng::singleLine("\n\na\n"), "a");
}
