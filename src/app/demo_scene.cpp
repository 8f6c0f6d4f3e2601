#include "app/demo_scene.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/timers.h"
#include "engine/display/text_object.h"
#include "engine/input/text_field.h"
#include "engine/input/text_input.h"

namespace app {
namespace {

using namespace eng;

class DemoScene : public Scene {
public:
    void create(const nlohmann::json&) override {
        Engine& e = engine();
        float cw = e.contentWidth(), ch = e.contentHeight();
        auto bg = view().add<Rect>(cw, ch);
        // Anchored at its top left corner, the rectangle covers the content area without being
        // given a position.
        bg->setAnchor(0, 0);
        bg->fill = {0.02f, 0.16f, 0.33f, 1};

        auto title = view().add<Text>("نسمة رمضان!", "Mesmerize", 64);
        title->setPosition(cw / 2, 90);
        title->setColor({1.f, 0.88f, 0.37f, 1});

        // Text wrapped in a box.
        auto box = view().add<Group>();
        box->setPosition(cw / 2, 260);
        auto panel = box->add<Rect>(560, 190, 24);
        panel->fill = {1, 1, 1, 0.12f};
        panel->stroke = {1.f, 0.88f, 0.37f, 1};
        panel->strokeWidth = 3;
        auto label = box->add<Text>("لغز رقم 12", "CoconNextArabic-Light", 44, 520);
        label->y = -45;
        auto body = box->add<Text>("نسمة رمضان! لغز رقم 12 في صندوق يلتف فيه النص على عرضه", "AdobeArabic-Bold", 34,
                                   520);
        body->y = 35;

        // A picture under a rounded mask, and a greyed copy of it.
        auto pic = view().add<Image>("demo/picture.png", 300, 225);
        pic->setPosition(cw / 2 - 170, 520);
        pic->setMask("demo/mask_rounded.png", 300, 225);
        auto grey = view().add<Image>("demo/picture.png", 300, 225);
        grey->setPosition(cw / 2 + 170, 520);
        grey->setMask("demo/mask_rounded.png", 300, 225);
        grey->desaturate = 0.5f;
        auto cap = view().add<Text>("التشبع 0.5", "CoconNextArabic-Light", 28);
        cap->setPosition(cw / 2 + 170, 660);

        // A rotating group of tiles.
        spinner_ = view().add<Group>();
        spinner_->setPosition(cw / 2, 830);
        const char* letters[] = {"ن", "س", "م", "ة"};
        for (int i = 0; i < 4; ++i) {
            auto tile = spinner_->add<Rect>(90, 90, 16);
            tile->fill = {0.0f, 0.39f, 0.64f, 1};
            // The remainder picks the column and the quotient the row: tile 2 goes to (-55, 55),
            // left in the second row. Centres 110 apart with tiles of 90 leave a gap of 20.
            tile->setPosition(i % 2 ? 55 : -55, i / 2 ? 55 : -55);
            auto t = spinner_->add<Text>(letters[i], "AdobeArabic-Bold", 60);
            t->setPosition(tile->x, tile->y - 6);
        }
        // The division is in whole numbers and gives 33, so the steps come slightly more often
        // than thirty times a second.
        schedule(1000 / 30, [this](int) { spinner_->rotation += 3; });

        // A panel sliding in from below with an overshoot.
        slider_ = view().add<Group>();
        // Starts wholly out of sight: the panel is 150 high, so with its centre 200 below the
        // content its upper edge is still 125 below. The tween brings the centre to 90 above the
        // lower edge.
        slider_->setPosition(cw / 2, ch + 200);
        auto sp = slider_->add<Rect>(620, 150, 40);
        sp->fill = {1.f, 0.88f, 0.37f, 1};
        auto st = slider_->add<Text>("أهلاً بك", "Mesmerize", 52);
        st->setColor({0.05f, 0.2f, 0.4f, 1});
        TweenProps p;
        p.y = ch - 90;
        TweenOptions o;
        o.time = 800;
        o.delay = 300;
        o.easing = easing::outBack;
        e.transitions().to(slider_, p, o);

        addForm(cw, ch);
    }

private:
    // Three text fields on a card; the card moves up so the edited field stays above the keyboard.
    void addForm(float cw, float ch) {
        Engine& e = engine();
        form_ = view().add<Group>();
        // The form's place at rest. It is not changed when the form moves, so keepAbove can start
        // from it each time.
        formY_ = ch - 342;
        form_->setPosition(cw / 2, formY_);
        auto card = form_->add<Rect>(600, 280, 30);
        card->fill = {1, 1, 1, 0.95f};
        struct Spec {
            const char* name;
            const char* hint;
            KeyboardKind kb;
        };
        const Spec specs[] = {{"demo.name", "الإسم الثلاثي", KeyboardKind::Default},
                              {"demo.country", "الدولة", KeyboardKind::Default},
                              {"demo.email", "بريد الكتروني", KeyboardKind::Email}};
        std::shared_ptr<TextField> prev;
        // Each field is linked from the one before it, so the Next key has somewhere to go; the
        // last field has no successor and shows Done instead.
        for (int i = 0; i < 3; ++i) {
            auto f = std::make_shared<TextField>(500, 70, "CoconNextArabic-Light", 32);
            form_->insert(f);
            f->name = specs[i].name;
            // Rows at -85, 0 and 85 with fields 70 high leave 15 between them, and keep the outer
            // edges at 120, inside the card's half height of 140.
            f->y = -85 + 85.f * float(i);
            f->setHint(specs[i].hint);
            f->keyboard = specs[i].kb;
            f->returnKey = i < 2 ? ReturnKey::Next : ReturnKey::Done;
            f->setTextColor({0.004f, 0.388f, 0.635f, 1});
            f->setHintColor({0.004f, 0.388f, 0.635f, 0.45f});
            f->box().fill = {0.93f, 0.96f, 1, 1};
            f->box().stroke = {0.004f, 0.388f, 0.635f, 0.6f};
            f->box().strokeWidth = 2;
            f->box().radius = 12;
            f->setMaxLength(40);
            // Covers the step from one field to another while the keyboard is already up, when the
            // form may need a different height.
            f->onBeganEditing = [this](TextField& field) { keepAbove(&field); };
            if (prev) prev->nextField = f;
            prev = f;
        }
        // The simulated keyboard, drawn so a screenshot shows where it is.
        keyboard_ = view().add<Rect>(cw, 10);
        // The size given above is only a start; keepAbove sets the real place and size before the
        // rectangle is made visible.
        keyboard_->setAnchor(0, 0);
        keyboard_->fill = {0.82f, 0.84f, 0.87f, 1};
        keyboard_->visible = false;
        listen(kEventKeyboard, [this](const nlohmann::json&) { keepAbove(engine().textInput().focused()); });
        (void)e;
    }

    // Accepts null for no field being edited; the form then goes back to its resting place, as it
    // does when the keyboard is hidden.
    void keepAbove(TextField* f) {
        Engine& e = engine();
        TextInput& ti = e.textInput();
        // The keyboard is laid across the whole screen, given in content coordinates, and not just
        // across the content area.
        RectF sc = e.screenInContent();
        keyboard_->visible = ti.keyboardShown();
        keyboard_->x = sc.x;
        keyboard_->y = ti.keyboardTop();
        keyboard_->setSize(sc.w, ti.keyboardHeight());
        float target = formY_;
        if (f && ti.keyboardShown()) {
            // Worked out from the resting place and not from the form's present y, so repeated
            // calls do not add up. With formY_ 794, the last field ends at 794 + 85 + 35 = 914; a
            // keyboard top of 700 leaves room to 680, so the form goes up by 234 to 560.
            float bottom = formY_ + f->y + f->height() / 2;
            float room = ti.keyboardTop() - 20;
            if (bottom > room) target = formY_ - (bottom - room);
        }
        // A move still under way is dropped first, so that two tweens do not pull the form to
        // different heights.
        e.transitions().cancelObject(form_.get());
        TweenProps p;
        p.y = target;
        TweenOptions o;
        o.time = 250;
        o.easing = easing::outQuad;
        e.transitions().to(form_, p, o);
    }

    // Kept as members because the timer and the keyboard handlers use them after create has
    // returned.
    GroupPtr spinner_, slider_, form_;
    std::shared_ptr<Rect> keyboard_;
    float formY_ = 0;
};

}  // namespace

std::unique_ptr<Scene> makeDemoScene() { return std::make_unique<DemoScene>(); }

}  // namespace app
