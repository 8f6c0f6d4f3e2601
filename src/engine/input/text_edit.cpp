/*
 * Keeps a one-line UTF-8 string with a caret and an anchor, and edits it without splitting a
 * character. Text coming in through set or insert first passes singleLine, which validates and
 * flattens it. The boundary helpers can therefore trust the stored text and find characters just
 * by skipping continuation bytes. Each edit leaves the selection collapsed.
 */
#include "engine/input/text_edit.h"

#include <algorithm>

namespace eng {

namespace {

bool isCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at s[i], or 0 when broken.
size_t seqLen(const std::string& s, size_t i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    // The shift strips the length bits from the lead byte: for C3 A9 the mask is 1F, leaving 3,
    // and the next byte completes it to E9.
    uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if (!isCont(static_cast<unsigned char>(s[i + k]))) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Smallest code point for each length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong; surrogates are refused as well.
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

size_t prevChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    do --i;
    while (i > 0 && isCont(static_cast<unsigned char>(s[i])));
    return i;
}

size_t nextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && isCont(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

size_t snap(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && isCont(static_cast<unsigned char>(s[i]))) --i;
    return i;
}

}  // namespace

std::string singleLine(const std::string& s) {
    std::string out;
    bool pendingSpace = false;
    for (size_t i = 0; i < s.size();) {
        size_t len = seqLen(s, i);
        if (len == 0) {
            // Only one byte is skipped, so a valid character right after a broken one is kept.
            ++i;
            continue;
        }
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == '\n' || b == '\r') {
            // The space waits for a following character, so breaks at either end vanish and a run
            // of them counts once.
            pendingSpace = !out.empty();
        } else if (len == 1 && (b < 0x20 || b == 0x7F) && b != '\t') {
            // dropped
        } else {
            // out.back() is allowed because pendingSpace is set only once out has content.
            if (pendingSpace && out.back() != ' ') out += ' ';
            pendingSpace = false;
            if (b == '\t') out += ' ';
            else out.append(s, i, len);
        }
        i += len;
    }
    return out;
}

size_t charCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char b : s)
        if (!isCont(b)) ++n;
    return n;
}

size_t charOffset(const std::string& s, size_t n) {
    size_t i = 0;
    while (n-- > 0 && i < s.size()) i = nextChar(s, i);
    return i;
}

bool TextEdit::set(const std::string& s) {
    std::string t = singleLine(s);
    if (maxChars > 0) t.resize(charOffset(t, maxChars));
    bool changed = t != text;
    text = std::move(t);
    caret = anchor = text.size();
    return changed;
}

bool TextEdit::insert(const std::string& s) {
    std::string in = singleLine(s);
    const size_t a = selStart(), b = selEnd();
    if (maxChars > 0) {
        // Selected characters are about to go and do not count: with a limit of 10, 8 characters
        // and 3 selected, 5 are kept and 5 may come in.
        size_t kept = charCount(text) - charCount(text.substr(a, b - a));
        size_t room = kept >= maxChars ? 0 : maxChars - kept;
        in.resize(charOffset(in, room));
    }
    // Empty input over a selection still deletes it; backspace and deleteForward rely on this.
    if (in.empty() && a == b) return false;
    text.replace(a, b - a, in);
    caret = anchor = a + in.size();
    return true;
}

bool TextEdit::backspace() {
    if (hasSelection()) {
        insert("");
        return true;
    }
    if (caret == 0) return false;
    size_t p = prevChar(text, caret);
    text.erase(p, caret - p);
    caret = anchor = p;
    return true;
}

bool TextEdit::deleteForward() {
    if (hasSelection()) {
        insert("");
        return true;
    }
    if (caret >= text.size()) return false;
    size_t n = nextChar(text, caret);
    text.erase(caret, n - caret);
    anchor = caret;
    return true;
}

void TextEdit::moveTo(size_t byte) { caret = anchor = snap(text, byte); }

}  // namespace eng
