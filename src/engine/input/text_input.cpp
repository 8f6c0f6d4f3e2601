/*
 * Routes the platform's keyboard input to the one text field being edited and announces when the
 * on-screen keyboard shows or hides. focus() and endEditing() move a weak reference to that field,
 * start or stop the backend's text input and run the fields' callbacks. Typed text, compositions
 * and keys pass through toField(), which refuses them when no visible field has the focus and
 * otherwise restarts the caret's blinking.
 */
#include "engine/input/text_input.h"

#include <algorithm>

#include "engine/backend/backend.h"
#include "engine/core/engine.h"
#include "engine/core/events.h"
#include "engine/input/text_field.h"

namespace eng {

namespace {
TextInput* g_textInput = nullptr;
constexpr int64_t kBlinkMs = 530;
}  // namespace

TextInput::TextInput(Backend& backend, Events& events, Timers& timers)
    : backend_(backend), events_(events), timers_(timers) {
    g_textInput = this;
}

TextInput::~TextInput() {
    if (blink_) timers_.cancel(blink_);
    if (shown_) backend_.stopTextInput();
    if (g_textInput == this) g_textInput = nullptr;
}

TextInput* TextInput::instance() { return g_textInput; }

// Only focus() sets the reference, and from a TextField, so the cast holds. The returned pointer
// does not keep the field alive.
TextField* TextInput::focused() const { return static_cast<TextField*>(focused_.lock().get()); }

TextField* TextInput::live() const {
    TextField* f = focused();
    if (f && !f->visibleInTree()) {
        // Its dialog went away while it was edited.
        const_cast<TextInput*>(this)->endEditing();
        return nullptr;
    }
    return f;
}

void TextInput::focus(TextField& f) {
    TextField* cur = focused();
    if (cur == &f) return;
    // Moving from field to field keeps the keyboard up: only the old field's editing ends.
    if (cur) {
        cur->preedit_.clear();
        focused_.reset();
        cur->refresh();
        if (cur->onEndedEditing) cur->onEndedEditing(*cur);
    }
    focused_ = f.weak_from_this();
    // The weak reference no longer locks once the field's destruction has begun, so fieldGone()
    // compares this address instead.
    focusedRaw_ = &f;
    TextInputRequest r;
    r.keyboard = f.keyboard;
    r.returnKey = f.returnKey;
    if (hasEngine()) {
        RectF b = f.contentBounds();
        RectF sc = engine().screenInContent();
        // Pixels per content unit: 2000 pixels over 1000 units give 2, so a field 300 units below
        // the screen's top starts at pixel 600.
        float k = float(engine().device().pixelHeight) / std::max(1.f, sc.h);
        r.screenRect = {(b.x - sc.x) * k, (b.y - sc.y) * k, b.w * k, b.h * k};
    }
    backend_.startTextInput(r);
    blink(true);
    f.refresh();
    keyboardChanged();
    // A listener of the keyboard event may have moved the focus already, so it is checked again.
    if (focused() == &f && f.onBeganEditing) f.onBeganEditing(f);
}

void TextInput::endEditing() {
    TextField* cur = focused();
    if (!cur) return;
    cur->preedit_.clear();
    // The focus is dropped before the callback runs, so the callback can focus another field.
    keyboardDown();
    cur->refresh();
    if (cur->onEndedEditing) cur->onEndedEditing(*cur);
}

void TextInput::keyboardDown() {
    focused_.reset();
    focusedRaw_ = nullptr;
    backend_.stopTextInput();
    if (blink_) timers_.cancel(blink_);
    blink_ = 0;
    keyboardChanged();
}

void TextInput::fieldGone(const TextField* f) {
    if (f && f == focusedRaw_) keyboardDown();
}

void TextInput::blink(bool restart) {
    if (TextField* f = focused()) f->setCaretOn(true);
    if (!restart) return;
    if (blink_) timers_.cancel(blink_);
    // Starting the period anew keeps the caret lit for a full 530 ms after the latest input.
    blink_ = timers_.every(kBlinkMs, [this](int) {
        if (TextField* f = focused()) f->setCaretOn(!f->caretOn());
    });
}

template <class Fn>
bool TextInput::toField(Fn fn) {
    TextField* f = live();
    if (!f) return false;
    bool taken = fn(*f);
    blink(true);
    return taken;
}

bool TextInput::text(const std::string& s) {
    return toField([&](TextField& f) { return f.insertText(s), true; });
}

bool TextInput::editing(const std::string& s) {
    return toField([&](TextField& f) { return f.setPreedit(s), true; });
}

bool TextInput::key(const std::string& name) {
    return toField([&](TextField& f) { return f.editKey(name); });
}

void TextInput::touchBegan(const std::vector<ObjectPtr>& hit) {
    if (!focused()) return;
    for (const ObjectPtr& o : hit)
        if (dynamic_cast<TextField*>(o.get())) return;  // the field's own tap moves the focus
    endEditing();
}

bool TextInput::keyboardShown() const { return backend_.keyboardHeightPixels() > 0; }

float TextInput::keyboardHeight() const {
    if (!hasEngine()) return 0;
    RectF sc = engine().screenInContent();
    // With 800 of 2000 pixels covered and a screen 1000 units high, this gives 400 units.
    return float(backend_.keyboardHeightPixels()) * sc.h / float(std::max(1, engine().device().pixelHeight));
}

float TextInput::keyboardTop() const {
    if (!hasEngine()) return 0;
    RectF sc = engine().screenInContent();
    return sc.y + sc.h - keyboardHeight();
}

void TextInput::keyboardChanged() {
    bool now = keyboardShown();
    if (now == shown_) return;
    // Stored before the dispatch, so a listener that changes the focus is compared with the new
    // state.
    shown_ = now;
    events_.dispatch(kEventKeyboard, {{"shown", now}, {"height", keyboardHeight()}, {"top", keyboardTop()}});
}

std::string TextInput::clipboard() const { return backend_.clipboardText(); }
void TextInput::setClipboard(const std::string& s) { backend_.setClipboardText(s); }

}  // namespace eng
