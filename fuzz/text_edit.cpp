// Editing a one-line field: any bytes typed, pasted or deleted in any order keep the text valid
// one-line UTF-8 within its limit, with the caret on a letter boundary, and every caret question
// over its layout answers inside the text.
#include <cstdint>
#include <string>
#include "engine/input/text_edit.h"
#include "engine/text/caret.h"
#include "engine/text/text_layout.h"
#include "fuzz_env.h"

using namespace eng;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    text::FontRegistry::instance().setResourceDir(dirs().res);
    return 0;
}

static bool validOneLine(const std::string& s) { return singleLine(s) == s; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TextEdit e;
    e.maxChars = data[0] % 24;
    text::Style st;
    st.font = "CoconNextArabic-Light";
    st.size = 32;
    size_t i = 1;
    while (i < size) {
        uint8_t op = data[i++];
        size_t len = std::min<size_t>(op >> 3, size - i);
        std::string arg(reinterpret_cast<const char*>(data + i), len);
        switch (op & 7) {
            case 0:
            case 1:
                e.insert(arg);
                i += len;
                break;
            case 2: e.backspace(); break;
            case 3: e.deleteForward(); break;
            case 4: e.moveTo(op * 7u); break;
            case 5: e.selectAll(); break;
            case 6: {  // a selection from a letter boundary to the caret
                size_t caret = e.caret;
                e.moveTo(op);
                e.anchor = e.caret;
                e.caret = caret;
                break;
            }
            default: {
                auto l = text::layout(e.text, st);
                size_t n = e.text.size();
                size_t at = text::caretAt(*l, n, float(op) * 3 - 100);
                if (at > n) __builtin_trap();
                if (text::nextStop(*l, n, e.caret) > n || text::prevStop(*l, n, e.caret) > e.caret) __builtin_trap();
                e.moveTo(at);
                break;
            }
        }
        if (!validOneLine(e.text) || e.caret > e.text.size() || e.anchor > e.text.size()) __builtin_trap();
        if (e.maxChars > 0 && charCount(e.text) > e.maxChars) __builtin_trap();
        if (e.caret < e.text.size() && (static_cast<unsigned char>(e.text[e.caret]) & 0xC0) == 0x80) __builtin_trap();
    }
    text::clearCache();
    return 0;
}
