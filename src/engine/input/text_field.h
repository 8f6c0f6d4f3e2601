#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"
#include "engine/display/text_object.h"
#include "engine/input/keyboard_kind.h"
#include "engine/input/text_edit.h"

namespace eng {

// A single-line text field: a box with a hint, the text shaped and in bidi order like every
// text, a caret, a selection and the keyboard's composition (underlined). Positioned by its
// centre. A tap focuses it and puts the caret where the finger is; one field is focused at a
// time (see TextInput), and a touch anywhere outside every field ends editing.
class TextField : public DisplayObject {
public:
    TextField(float width, float height, const std::string& font, float size);
    ~TextField() override;

    const std::string& text() const { return edit_.text; }
    void setText(const std::string& t);  // no change callback; the caret goes to the end
    const std::string& hint() const { return hint_; }
    void setHint(const std::string& h);
    void setAlign(text::Align a);
    text::Align align() const { return align_; }
    void setTextColor(Color c);
    void setHintColor(Color c);
    // The box behind the text: transparent until given a fill or a stroke.
    Rect& box() { return *box_; }

    KeyboardKind keyboard = KeyboardKind::Default;
    ReturnKey returnKey = ReturnKey::Default;
    // The field the return key moves to when `returnKey` is Next; without one it ends editing.
    std::weak_ptr<TextField> nextField;
    void setMaxLength(size_t chars);  // characters, not bytes; 0: no limit
    size_t maxLength() const { return edit_.maxChars; }

    // The text changed by the player (typing, deleting, pasting), not by setText.
    std::function<void(TextField&)> onChange;
    std::function<void(TextField&)> onBeganEditing;
    std::function<void(TextField&)> onEndedEditing;
    // The return key was pressed; runs before the focus moves on or editing ends.
    std::function<void(TextField&)> onReturn;

    bool focused() const;
    void focus();       // begins editing (ends another field's first)
    void endEditing();  // when this one is focused

    // Caret and selection, in bytes of text() on character boundaries.
    size_t caret() const { return edit_.caret; }
    size_t selectionStart() const { return edit_.selStart(); }
    size_t selectionEnd() const { return edit_.selEnd(); }
    void setCaret(size_t byte);
    void select(size_t from, size_t to);
    void selectAll();
    const std::string& preedit() const { return preedit_; }

    // What the keyboard does while this field is focused (TextInput calls these).
    void insertText(const std::string& s);
    void setPreedit(const std::string& s);  // the composition shown at the caret; "" ends it
    // "backspace", "delete", "left", "right", "home", "end", "selectall", "return", "paste",
    // "copy", "cut". Left and right move in the visual sense of the field's reading direction
    // (in an Arabic field, left is forward). Returns whether the key is one of these.
    bool editKey(const std::string& key);

    // Layout of what is drawn (text with the composition, or nothing when empty).
    const text::Layout& shownLayout() const { return label_->layout(); }
    // The caret's x in the field's own coordinates (0 is the centre).
    float caretLocalX() const;
    // The caret position a finger at the field's local x means (bytes of text()).
    size_t caretAtLocalX(float x) const;
    bool caretOn() const { return caretOn_; }

    // The field's state for the automation dump.
    nlohmann::json describe() const;

    float width() const override { return w_; }
    float height() const override { return h_; }
    void drawContent(RenderContext& rc, const Affine& m, float alpha, const Color& tint) override;

private:
    friend class TextInput;
    void changed();
    void refresh();           // the drawn parts after a change
    float labelLeft() const;  // field x of the drawn text's left end
    std::string shown() const;
    size_t shownCaret() const;
    void setCaretOn(bool on) { caretOn_ = on; }

    TextEdit edit_;
    std::string hint_, preedit_;
    text::Align align_ = text::Align::Center;
    float size_;
    float scroll_ = 0;  // how far the text is moved so the caret stays in the box
    std::shared_ptr<Rect> box_, caretBar_;
    std::shared_ptr<Text> label_, hintLabel_;
    std::vector<std::shared_ptr<Rect>> marks_;  // selection and composition underline
    Color textColor_{0, 0, 0, 1}, hintColor_{0, 0, 0, 0.4f};
    bool caretOn_ = true;
};

}  // namespace eng
