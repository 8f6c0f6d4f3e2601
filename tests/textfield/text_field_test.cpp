/*
 * Drives text fields through a whole engine: touches and automation lines go in, and the outcome
 * is read from the fields, the text input, the dump and a log. The fixture opens a scene with
 * three chained fields and hooks their callbacks and the keyboard event into that one log, so the
 * order between field and keyboard events can be checked too. No field has the focus at first, so
 * a test taps one before it types.
 */
#include <gtest/gtest.h>

#include "../engine/engine_fixture.h"
#include "engine/automation/automation.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/input/text_field.h"
#include "engine/input/text_input.h"
#include "engine/scene/scene_manager.h"

using namespace eng;

namespace {

// A scene with a form of three fields chained by "next", and a button beside them.
class FormScene : public Scene {
public:
    void create(const nlohmann::json&) override {
        for (int i = 0; i < 3; ++i) {
            auto f = std::make_shared<TextField>(500, 70, "CoconNextArabic-Light", 32);
            // The fields stand at y 300, 400 and 500, which the tests tap by number; moving them
            // means changing those taps.
            f->setPosition(400, 300 + 100.f * float(i));
            f->returnKey = i < 2 ? ReturnKey::Next : ReturnKey::Done;
            view().insert(f);
            fields.push_back(f);
        }
        // Linked after the loop, since a field's successor does not exist yet while the field is
        // being made.
        fields[0]->nextField = fields[1];
        fields[1]->nextField = fields[2];
        fields[2]->keyboard = KeyboardKind::Email;
        button = view().add<Rect>(200, 80);
        button->setPosition(400, 800);
        button->onTap = [this](const TapEvent&) {
            // The count shows whether a touch that ended editing also got through to the button.
            ++buttonTaps;
            return true;
        };
    }
    std::vector<std::shared_ptr<TextField>> fields;
    std::shared_ptr<Rect> button;
    int buttonTaps = 0;
};

class TextFields : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        e().setContentSize(800, 1422);
        e().scenes().registerScene("form", [] { return std::make_unique<FormScene>(); });
        e().scenes().gotoScene("form");
        // The scene's create() must have run by now, or the loop below would find no fields to
        // hook.
        form = static_cast<FormScene*>(e().scenes().scene("form"));
        for (auto& f : form->fields) {
            // The callbacks capture a raw pointer: a shared_ptr held by the field's own callback
            // would keep the field alive for good, even after the form drops it.
            TextField* p = f.get();
            f->onBeganEditing = [this, p](TextField&) { log.push_back("began " + std::to_string(index(p))); };
            f->onEndedEditing = [this, p](TextField&) { log.push_back("ended " + std::to_string(index(p))); };
            f->onChange = [this, p](TextField& t) {
                log.push_back("change " + std::to_string(index(p)) + " " + t.text());
            };
        }
        e().events().add(kEventKeyboard, [this](const nlohmann::json& j) {
            log.push_back(std::string("keyboard ") + (j["shown"].get<bool>() ? "shown" : "hidden"));
        });
    }
    int index(TextField* p) {
        // Compares addresses, so a field whose slot has been reset is no longer found and gives
        // -1.
        for (size_t i = 0; i < form->fields.size(); ++i)
            if (form->fields[i].get() == p) return int(i);
        return -1;
    }
    void tap(float x, float y) {
        e().input().touch(TouchPhase::Began, x, y);
        e().input().touch(TouchPhase::Ended, x, y);
    }
    std::string run(const std::string& line) { return Automation::instance().runLine(e(), line); }
    nlohmann::json dump() { return Automation::instance().dump(e()); }
    TextField& field(int i) { return *form->fields[size_t(i)]; }
    FormScene* form = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TextFields, ATapFocusesAndTypingGoesToTheFocusedField) {
    EXPECT_EQ(run("type x"), "type: no text field is being edited");
    tap(400, 400);
    EXPECT_TRUE(field(1).focused());
    EXPECT_EQ(run("type محمد Ali  123"), "");
    EXPECT_EQ(field(1).text(), "محمد Ali  123");
    EXPECT_EQ(field(0).text(), "");
    // One type line makes one change with the whole text, not one for each letter, and the
    // keyboard event comes before the field's own.
    EXPECT_EQ(log, (std::vector<std::string>{"keyboard shown", "began 1", "change 1 محمد Ali  123"}));
    EXPECT_EQ(run("key backspace"), "");
    EXPECT_EQ(field(1).text(), "محمد Ali  12");
}

TEST_F(TextFields, ReturnNextMovesTheFocusDownTheChainAndDoneEndsEditing) {
    tap(400, 300);
    run("type علي");
    run("key return");
    EXPECT_TRUE(field(1).focused());
    run("key return");
    EXPECT_TRUE(field(2).focused());
    EXPECT_EQ(dump()["keyboard"]["kind"], "email");
    run("key return");
    EXPECT_EQ(e().textInput().focused(), nullptr);
    EXPECT_FALSE(e().textInput().keyboardShown());
    // The keyboard stays up from field to field.
    EXPECT_EQ(log, (std::vector<std::string>{"keyboard shown", "began 0", "change 0 علي", "ended 0", "began 1",
                                             "ended 1", "began 2", "keyboard hidden", "ended 2"}));
}

TEST_F(TextFields, ATouchOutsideEveryFieldEndsEditingAndStillReachesWhatItTouched) {
    tap(400, 500);
    ASSERT_TRUE(field(2).focused());
    tap(400, 800);  // the button
    EXPECT_FALSE(field(2).focused());
    EXPECT_EQ(form->buttonTaps, 1);
    tap(400, 500);
    tap(50, 1300);  // empty screen
    EXPECT_EQ(e().textInput().focused(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"keyboard shown", "began 2", "keyboard hidden", "ended 2",
                                             "keyboard shown", "began 2", "keyboard hidden", "ended 2"}));
}

TEST_F(TextFields, KeyboardCoversAShareOfTheScreenWhileAFieldIsEdited) {
    EXPECT_FALSE(e().textInput().keyboardShown());
    EXPECT_EQ(e().textInput().keyboardHeight(), 0);
    tap(400, 300);
    RectF sc = e().screenInContent();
    EXPECT_NEAR(e().textInput().keyboardHeight(), sc.h * 0.4f, 1);
    // The share is taken from the visible screen in content units, whose top need not be 0, hence
    // sc.y: with y 0 and a height of 1000 the keyboard would be 400 high with its top at 600.
    EXPECT_NEAR(e().textInput().keyboardTop(), sc.y + sc.h * 0.6f, 1);
}

TEST_F(TextFields, TheCaretLandsWhereTheFingerTaps) {
    tap(400, 300);
    run("type Ali 123");
    TextField& f = field(0);
    // Tapping at the caret x of a position puts the caret there (between "Ali" and the space).
    f.setCaret(3);
    // The caret's x is local to the field, while tap() takes content coordinates.
    float x3 = f.localToContent(f.caretLocalX(), 0).x;
    // Moved away first, so that a caret at 3 afterwards can only come from the tap.
    f.setCaret(0);
    // Two units left of the edge is still nearer to stop 3 than to stop 2.
    tap(x3 - 2, 300);
    EXPECT_EQ(f.caret(), 3u);
    run("key left");
    EXPECT_EQ(f.caret(), 2u);
    run("key home");
    EXPECT_EQ(f.caret(), 0u);
    // In an Arabic field, left moves forward.
    f.setText("علي");
    f.setCaret(0);
    // The caret at 0 stands at the right end of the word, so going left passes the first letter,
    // two bytes.
    run("key left");
    EXPECT_EQ(f.caret(), 2u);
}

TEST_F(TextFields, SelectAllPasteAndCompose) {
    tap(400, 300);
    run("type Omar");
    run("key selectall");
    run("key copy");
    EXPECT_EQ(e().textInput().clipboard(), "Omar");
    // The line carries a backslash and an n, and the pasted text has a single space there. "Omar"
    // is still selected after the copy, so the paste replaces it.
    run("clipboard محمد\\nعلي");
    run("key paste");
    EXPECT_EQ(field(0).text(), "محمد علي");
    run("compose ع");
    EXPECT_EQ(field(0).preedit(), "ع");
    EXPECT_EQ(field(0).text(), "محمد علي");  // the composition is shown, not yet typed
    auto d = dump()["textFields"][0];
    EXPECT_EQ(d["preedit"], "ع");
    // The dump counts characters: 4 + 1 + 3 = 8, where the byte offset would be 15. The composed
    // letter is not counted.
    EXPECT_EQ(d["caret"], 8);
    // Typing takes the place of the composition: the composed letter is dropped, not kept in front
    // of the new text.
    run("type عمر");
    EXPECT_EQ(field(0).text(), "محمد عليعمر");
    EXPECT_EQ(field(0).preedit(), "");
}

TEST_F(TextFields, MaxLengthHoldsForTypedArabic) {
    field(0).setMaxLength(4);
    tap(400, 300);
    run("type محمدعلي");
    // Seven letters are typed at once and the first four are kept; the line is not refused as a
    // whole.
    EXPECT_EQ(field(0).text(), "محمد");
    auto d = dump()["textFields"][0];
    EXPECT_EQ(d["maxLength"], 4);
    // Again in characters; these four letters take 8 bytes.
    EXPECT_EQ(d["caret"], 4);
}

TEST_F(TextFields, DumpListsEveryVisibleField) {
    field(0).setHint("الإسم الثلاثي");
    field(0).setText("Ali");
    tap(400, 300);
    auto fs = dump()["textFields"];
    ASSERT_EQ(fs.size(), 3u);
    // The hint is still reported although the field has text.
    EXPECT_EQ(fs[0]["hint"], "الإسم الثلاثي");
    EXPECT_EQ(fs[0]["text"], "Ali");
    EXPECT_EQ(fs[0]["focused"], true);
    EXPECT_EQ(fs[1]["focused"], false);
    EXPECT_EQ(fs[2]["keyboard"], "email");
    EXPECT_EQ(fs[0]["returnKey"], "next");
    EXPECT_NEAR(double(fs[0]["y"]), 300, 0.5);
}

TEST_F(TextFields, AFieldThatGoesAwayWhileEditedTakesTheKeyboardDown) {
    tap(400, 300);
    ASSERT_TRUE(e().textInput().keyboardShown());
    // Removed from the view while the form's slot still holds the field, so the pointer passed
    // stays valid; the reset then gives up the form's share.
    form->view().remove(form->fields[0].get());
    form->fields[0].reset();
    // No frame is drawn in between, so the keyboard has to be down as soon as it is asked about.
    EXPECT_FALSE(e().textInput().keyboardShown());
    EXPECT_EQ(e().textInput().focused(), nullptr);
    EXPECT_EQ(run("type x"), "type: no text field is being edited");
}
