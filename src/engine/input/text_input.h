#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/timers.h"
#include "engine/display/object.h"

namespace eng {

class Backend;
class Events;
class TextField;

// The keyboard: which text field is being edited, what the platform types into it, and the
// on-screen keyboard's height (simulated on the desktop and headless: a fixed share of the
// screen while a field is focused), so a dialog can keep the edited field above it.
class TextInput {
public:
    TextInput(Backend& backend, Events& events, Timers& timers);
    ~TextInput();
    // The engine's, or nullptr when there is no engine.
    static TextInput* instance();

    TextField* focused() const;
    void focus(TextField& f);  // ends the current field's editing first
    void endEditing();         // of the focused field, if any

    // What the platform sends while a field is focused. False when no field takes it.
    bool text(const std::string& s);
    bool editing(const std::string& s);
    bool key(const std::string& name);
    // A touch began on these objects (front to back): outside every field it ends editing.
    void touchBegan(const std::vector<ObjectPtr>& hit);
    // A field is being destroyed: the keyboard goes down if it was the edited one.
    void fieldGone(const TextField* f);

    bool keyboardShown() const;
    // Content units of the screen's bottom the keyboard covers, and the content y of its top.
    float keyboardHeight() const;
    float keyboardTop() const;

    std::string clipboard() const;
    void setClipboard(const std::string& s);

private:
    friend class TextField;
    void blink(bool restart);
    TextField* live() const;  // the focused field while it is still on screen
    void keyboardChanged();
    void keyboardDown();
    // Runs fn on the focused field; false when there is none.
    template <class Fn>
    bool toField(Fn fn);
    Backend& backend_;
    Events& events_;
    Timers& timers_;
    std::weak_ptr<DisplayObject> focused_;
    const TextField* focusedRaw_ = nullptr;  // to know the field while it is destroyed
    TimerId blink_ = 0;
    bool shown_ = false;
};

// App-wide event when the on-screen keyboard shows or hides; payload:
// {"shown": bool, "height": content units, "top": content y of its top edge}.
inline constexpr const char* kEventKeyboard = "keyboard";

}  // namespace eng
