/*
 * Keeps one edited line and its picture in step: edits go into edit_, refresh() rebuilds label,
 * hint, scroll, marks and caret bar from it, and drawContent() paints the result. A composition
 * stays in preedit_, outside edit_.text, and is spliced in at the caret for display, so label
 * offsets match those of edit_ only while preedit_ is empty. Focus is asked of TextInput each
 * time, not stored here. Edits by the player end in changed(), which also calls onChange; the
 * setters stop at refresh().
 */
#include "engine/input/text_field.h"

#include <algorithm>
#include <cmath>
#include "engine/display/render_context.h"
#include "engine/input/text_input.h"
#include "engine/text/caret.h"

namespace eng {

namespace {
constexpr Color kSelection{0.25f, 0.55f, 1.f, 0.35f};
float round1(float v) { return std::round(v * 10) / 10; }
}  // namespace

TextField::TextField(float width, float height, const std::string& font, float size) : size_(size) {
    w_ = width;
    h_ = height;
    box_ = std::make_shared<Rect>(width, height);
    box_->fill = {1, 1, 1, 0};
    label_ = std::make_shared<Text>("", font, size);
    hintLabel_ = std::make_shared<Text>("", font, size);
    // At least 2 units wide: font size 20 gives 1.4 and so 2, size 40 gives 2.8.
    caretBar_ = std::make_shared<Rect>(std::max(2.f, size * 0.07f), size * 1.2f);
    // The field takes its touches: a tap on it is for it, not for what lies behind.
    onTouch = [](const TouchEvent&) { return true; };
    onTap = [this](const TapEvent& e) {
        Vec2 p = contentToLocal(e.x, e.y);
        // Read before focus(), so that only a tap on a field already being edited restarts the
        // blink here.
        bool was = focused();
        focus();
        if (focused()) {
            if (!preedit_.empty()) insertText(preedit_);  // a tap commits the composition
            setCaret(caretAtLocalX(p.x));
            if (TextInput* ti = TextInput::instance(); ti && was) ti->blink(true);
        }
        return true;
    };
    refresh();
}

TextField::~TextField() {
    // Weak references to the field have expired by now, so the raw pointer tells TextInput which
    // field is going.
    if (TextInput* ti = TextInput::instance()) ti->fieldGone(this);
}

void TextField::setText(const std::string& t) {
    edit_.set(t);
    preedit_.clear();
    scroll_ = 0;
    refresh();
}

void TextField::setHint(const std::string& h) {
    hint_ = h;
    refresh();
}

void TextField::setAlign(text::Align a) {
    align_ = a;
    scroll_ = 0;
    refresh();
}

void TextField::setTextColor(Color c) {
    textColor_ = c;
    refresh();
}

void TextField::setHintColor(Color c) {
    hintColor_ = c;
    refresh();
}

void TextField::setMaxLength(size_t chars) {
    edit_.maxChars = chars;
    if (chars > 0 && charCount(edit_.text) > chars) {
        // Setting the text again moves the caret to the end, so its place is kept and then clamped
        // to what may be a shorter text.
        size_t caret = edit_.caret;
        edit_.set(edit_.text);
        edit_.moveTo(std::min(caret, edit_.text.size()));
    }
    refresh();
}

bool TextField::focused() const {
    TextInput* ti = TextInput::instance();
    return ti && ti->focused() == this;
}

void TextField::focus() {
    if (TextInput* ti = TextInput::instance()) ti->focus(*this);
}

void TextField::endEditing() {
    if (TextInput* ti = TextInput::instance(); ti && ti->focused() == this) ti->endEditing();
}

void TextField::setCaret(size_t byte) {
    edit_.moveTo(byte);
    refresh();
}

void TextField::select(size_t from, size_t to) {
    // moveTo() snaps an offset but also collapses the selection. So `to` is snapped and kept
    // first, `from` then becomes the anchor, and the caret is put back; it stays at `to` even when
    // that lies before `from`.
    edit_.moveTo(to);
    size_t caret = edit_.caret;
    edit_.moveTo(from);
    edit_.caret = caret;
    refresh();
}

void TextField::selectAll() {
    edit_.selectAll();
    refresh();
}

void TextField::changed() {
    // The drawn parts come first, so onChange sees the new layout. It may call setText(), which
    // does not come back here.
    refresh();
    if (onChange) onChange(*this);
}

void TextField::insertText(const std::string& s) {
    preedit_.clear();
    // Even when nothing was inserted, the label may still show the composition just cleared.
    if (edit_.insert(s)) changed();
    else refresh();
}

void TextField::setPreedit(const std::string& s) {
    std::string p = singleLine(s);
    // Composing over a selection replaces it, as typing would.
    bool cut = !p.empty() && edit_.hasSelection() && edit_.insert("");
    // Stored before changed(), so the callback finds text and composition in agreement. onChange
    // runs only if a selection was removed, as composing alone leaves text() as it was.
    preedit_ = p;
    if (cut) changed();
    else refresh();
}

bool TextField::editKey(const std::string& key) {
    if (key == "return") {
        if (onReturn) onReturn(*this);
        // onReturn may have moved the focus or ended editing itself; that choice stands.
        if (!focused()) return true;
        auto next = nextField.lock();
        if (returnKey == ReturnKey::Next && next && next.get() != this && next->visibleInTree()) next->focus();
        else endEditing();
        return true;
    }
    if (!preedit_.empty() && key != "selectall") return true;  // the input method owns the keys while composing
    // Of the keys handled below only "selectall" can meet a composition, and it does not use the
    // layout. For the arrows the layout's offsets are therefore those of edit_.text.
    const text::Layout& l = shownLayout();
    const size_t n = edit_.text.size();
    if (key == "backspace") {
        if (edit_.backspace()) changed();
    } else if (key == "delete") {
        if (edit_.deleteForward()) changed();
    } else if (key == "left" || key == "right") {
        // Forward means towards the end of the text: right in a left-to-right field, left in a
        // right-to-left one. With bytes 2 to 5 selected, an arrow does not step but collapses to 5
        // going forward or 2 going back.
        bool forward = (key == "right") != text::readsRightToLeft(edit_.text);
        size_t to = edit_.hasSelection() ? (forward ? edit_.selEnd() : edit_.selStart())
                    : forward            ? text::nextStop(l, n, edit_.caret)
                                         : text::prevStop(l, n, edit_.caret);
        setCaret(to);
    } else if (key == "home") {
        setCaret(0);
    } else if (key == "end") {
        setCaret(n);
    } else if (key == "selectall") {
        selectAll();
    } else if (key == "copy" || key == "cut") {
        if (!edit_.hasSelection()) return true;
        if (TextInput* ti = TextInput::instance()) ti->setClipboard(edit_.selected());
        if (key == "cut" && edit_.backspace()) changed();
    } else if (key == "paste") {
        if (TextInput* ti = TextInput::instance()) insertText(ti->clipboard());
    } else {
        return false;
    }
    return true;
}

std::string TextField::shown() const {
    std::string s = edit_.text;
    // With "abcd", the caret at 2 and "xy" composed this gives "abxycd", and shownCaret() is 4.
    // The caret must not exceed the text's size, or insert() throws.
    s.insert(edit_.caret, preedit_);
    return s;
}

size_t TextField::shownCaret() const { return edit_.caret + preedit_.size(); }

// Alignment counts only for text that fits. At width 200 and size 20 the pad is 5 and 190 units
// are free; a 250 wide text starts at -95 when read from the left, or at -155 when read from the
// right, its right end then at 95.
float TextField::labelLeft() const {
    const float pad = size_ * 0.25f;
    const float tw = label_->width();
    const float avail = w_ - 2 * pad;
    if (tw > avail) {
        // Too long for the box: it starts at the reading side and scrolls with the caret.
        float base = text::readsRightToLeft(label_->text()) ? w_ / 2 - pad - tw : -w_ / 2 + pad;
        return base + scroll_;
    }
    switch (align_) {
        case text::Align::Left: return -w_ / 2 + pad;
        case text::Align::Right: return w_ / 2 - pad - tw;
        default: return -tw / 2;
    }
}

float TextField::caretLocalX() const {
    const std::string s = label_->text();
    return labelLeft() + text::caretX(label_->layout(), s.size(), shownCaret());
}

size_t TextField::caretAtLocalX(float x) const {
    // The layout now includes the composition, so its offsets cannot be used in edit_.text; the
    // caret stays put.
    if (!preedit_.empty()) return edit_.caret;
    return text::caretAt(label_->layout(), edit_.text.size(), x - labelLeft());
}

void TextField::refresh() {
    label_->setText(shown());
    label_->setColor(textColor_);
    label_->setAnchor(0, 0.5f);
    hintLabel_->setText(hint_);
    hintLabel_->setColor(hintColor_);
    // Judged by the label, so a composition hides the hint even while edit_.text is empty.
    const bool empty = label_->text().empty();
    hintLabel_->visible = empty && !hint_.empty();
    const float pad = size_ * 0.25f;
    switch (align_) {
        case text::Align::Left: hintLabel_->setAnchor(0, 0.5f), hintLabel_->x = -w_ / 2 + pad; break;
        case text::Align::Right: hintLabel_->setAnchor(1, 0.5f), hintLabel_->x = w_ / 2 - pad; break;
        default: hintLabel_->setAnchor(0.5f, 0.5f), hintLabel_->x = 0; break;
    }

    // Keep the caret inside the box when the text is longer than it; at rest the text shows
    // from its reading start.
    const float tw = label_->width(), avail = w_ - 2 * pad;
    if (tw <= avail || !focused()) {
        scroll_ = 0;
    } else {
        const float lo = -w_ / 2 + pad, hi = w_ / 2 - pad;
        // Continuing the example of 250 in 190 units: a caret at the end of left-to-right text is
        // at 155, 60 past the edge, so scroll_ becomes -60. The last two tests then close a gap at
        // either end, as after deleting; both cannot apply, since the text is wider than the box.
        float cx = caretLocalX();
        if (cx < lo) scroll_ += lo - cx;
        if (cx > hi) scroll_ -= cx - hi;
        float left = labelLeft();
        if (left > lo) scroll_ -= left - lo;
        if (left + tw < hi) scroll_ += hi - (left + tw);
    }
    label_->x = labelLeft();

    marks_.clear();
    const text::Layout& l = label_->layout();
    const size_t n = label_->text().size();
    // Uses labelLeft(), so it must run after scroll_ is settled. A range gets one bar per span, as
    // in text of mixed direction it can fall into separate pieces.
    auto mark = [&](const text::Span& sp, float y, float h, Color c) {
        auto r = std::make_shared<Rect>(sp.x1 - sp.x0, h);
        r->setAnchor(0, 0.5f);
        r->x = labelLeft() + sp.x0;
        r->y = y;
        r->fill = c;
        marks_.push_back(r);
    };
    if (!preedit_.empty()) {
        for (const text::Span& sp : text::rangeSpans(l, n, edit_.caret, edit_.caret + preedit_.size()))
            mark(sp, size_ * 0.62f, std::max(2.f, size_ * 0.07f), textColor_);
    } else if (edit_.hasSelection()) {
        for (const text::Span& sp : text::rangeSpans(l, n, edit_.selStart(), edit_.selEnd()))
            mark(sp, 0, size_ * 1.3f, kSelection);
    }
    caretBar_->fill = textColor_;
    caretBar_->x = caretLocalX();
}

void TextField::drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) {
    const bool editing = focused();
    rc.drawObject(*box_, m, alpha, tint);
    // Text longer than the box scrolls inside it.
    RectF b = localBounds();
    // Less than the text's pad of 0.25 of the size, which leaves room for the caret bar at the
    // edges: at size 20, 2.4 against 5.
    const float inset = size_ * 0.12f;
    rc.pushClip({b.x + inset, b.y, b.w - 2 * inset, b.h}, m);
    // A selection shows only while the field is edited.
    if (editing)
        for (auto& r : marks_) rc.drawObject(*r, m, alpha, tint);
    rc.drawObject(*hintLabel_, m, alpha, tint);
    rc.drawObject(*label_, m, alpha, tint);
    if (editing && caretOn_ && !edit_.hasSelection()) rc.drawObject(*caretBar_, m, alpha, tint);
    rc.popClip();
}

// Caret and selection are given in characters, though edit_ counts bytes: after "éa" the caret is
// at byte 3 but reported as 2. "caret" leaves out the composition, while "caretX" is where the bar
// stands, after it.
nlohmann::json TextField::describe() const {
    RectF b = contentBounds();
    const std::string& t = edit_.text;
    return {{"name", name},
            {"hint", hint_},
            {"text", t},
            {"focused", focused()},
            {"caret", charCount(t.substr(0, edit_.caret))},
            {"selection", {charCount(t.substr(0, edit_.selStart())), charCount(t.substr(0, edit_.selEnd()))}},
            {"preedit", preedit_},
            {"keyboard", keyboardKindName(keyboard)},
            {"returnKey", returnKeyName(returnKey)},
            {"maxLength", edit_.maxChars},
            {"x", round1(b.x + b.w / 2)},
            {"y", round1(b.y + b.h / 2)},
            {"caretX", round1(localToContent(caretLocalX(), 0).x)}};
}

}  // namespace eng
