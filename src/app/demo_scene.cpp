#include "app/demo_scene.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/timers.h"
#include "engine/display/text_object.h"

namespace app {
namespace {

using namespace eng;

class DemoScene : public Scene {
public:
    void create(const nlohmann::json&) override {
        Engine& e = engine();
        float cw = e.contentWidth(), ch = e.contentHeight();
        auto bg = view().add<Rect>(cw, ch);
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
        auto body = box->add<Text>("نسمة رمضان! لغز رقم 12 في صندوق يلتف فيه النص على عرضه", "AdobeArabic-Bold", 34, 520);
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
            tile->setPosition(i % 2 ? 55 : -55, i / 2 ? 55 : -55);
            auto t = spinner_->add<Text>(letters[i], "AdobeArabic-Bold", 60);
            t->setPosition(tile->x, tile->y - 6);
        }
        schedule(1000 / 30, [this](int) { spinner_->rotation += 3; });

        // A panel sliding in from below with an overshoot.
        slider_ = view().add<Group>();
        slider_->setPosition(cw / 2, ch + 200);
        auto sp = slider_->add<Rect>(620, 150, 40);
        sp->fill = {1.f, 0.88f, 0.37f, 1};
        auto st = slider_->add<Text>("أهلاً بك", "Mesmerize", 52);
        st->setColor({0.05f, 0.2f, 0.4f, 1});
        TweenProps p;
        p.y = ch - 160;
        TweenOptions o;
        o.time = 800;
        o.delay = 300;
        o.easing = easing::outBack;
        e.transitions().to(slider_, p, o);
    }

private:
    GroupPtr spinner_, slider_;
};

}  // namespace

std::unique_ptr<Scene> makeDemoScene() { return std::make_unique<DemoScene>(); }

}  // namespace app
