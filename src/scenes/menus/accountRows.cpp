// The account's rows of the second settings card: the recovery code to keep ("حفظ التقدم"),
// a code typed on this device ("استرجاع التقدم") and the deletion of everything on the server
// ("حذف بياناتي"). Each opens a small dialog in front of the card.
#include "scenes/menus/accountRows.h"
#include <algorithm>
#include <memory>
#include "account/account.h"
#include "account/recoveryCode.h"
#include "engine/core/engine.h"
#include "engine/display/text_object.h"
#include "engine/input/text_field.h"
#include "engine/input/text_input.h"
#include "engine/services/services.h"
#include "platform/colors.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/richDialog.h"
#include "scenes/menus/settingsMore.h"

namespace {

constexpr float kMiddle = 420;
constexpr const char* kBlue = "#ff0163a2";
constexpr const char* kRed = "#ffd80027";
constexpr const char* kOffline = "لا يوجد اتصال، حاول لاحقاً";

// One dialog of the account's rows: a card with a title, a message line and text buttons.
class Dialog : public std::enable_shared_from_this<Dialog> {
public:
    static std::shared_ptr<Dialog> open(settingsMore::Host& host, const std::string& title) {
        auto d = std::make_shared<Dialog>();
        richDialog::Options o;
        o.parent = &host.front();
        o.height = kMiddle;
        // A margin on the narrowest screens (a tall phone's page is about 657 wide).
        o.width = std::min(richDialog::kWidth, 0.94f * menuWidgets::screenWidth());
        o.dimmed = true;
        settingsMore::Host* h = &host;
        o.onClose = [h] {
            account::setCodeShown(false);
            h->setOnBack(nullptr);
        };
        richDialog::CardPtr card = richDialog::create(o);
        d->card = card.get();
        card->name = "account.dialog";
        std::weak_ptr<richDialog::Card> weak = card;
        host.setOnBack([weak] {
            if (auto c = weak.lock()) c->clearDialog();
            return true;
        });
        d->text(title, 50, 0.16f)->name = "account.title";
        d->message = d->text("", 34, 0.62f, kRed);
        d->message->name = "account.message";
        // The card keeps its dialog alive for as long as it is on screen; the dialog only points
        // back at the card, so that the two never keep each other.
        card->onTouch = [d](const eng::TouchEvent&) { return true; };
        return d;
    }

    // A text centred at `at` of the card's height from its top edge, wrapped to the card unless
    // it is a button (whose box must stay its own, or two side by side would overlap).
    std::shared_ptr<eng::Text> text(const std::string& t, float size, float at, const char* colour = kBlue,
                                    bool wrap = true) {
        auto x = card->add<eng::Text>(t, menuFonts::font(), size, wrap ? 0.85f * card->cardWidth() : 0,
                                      eng::text::Align::Center);
        x->y = -card->overallHeight() / 2 + at * card->overallHeight();
        x->setColor(colors::toRGB(colour));
        return x;
    }

    std::shared_ptr<eng::Text> button(const std::string& label, const std::string& name, float x, float at,
                                      std::function<void()> act) {
        auto b = text(label, 46, at, kBlue, false);
        b->name = name;
        b->x = x;
        b->onTap = [act](const eng::TapEvent&) {
            act();
            return true;
        };
        return b;
    }

    void say(const std::string& t) { message->setText(t); }
    void close() { card->clearDialog(); }

    richDialog::Card* card = nullptr;  // owns this dialog
    std::shared_ptr<eng::Text> message;
};

void saveProgress(settingsMore::Host& host) {
    auto d = Dialog::open(host, "حفظ التقدم");
    d->text("رمز استرجاع تقدمك على جهاز جديد", 32, 0.3f);
    // Three groups a line, so that the code stays large on the narrowest screen.
    auto line1 = d->text("…", 44, 0.42f), line2 = d->text("", 44, 0.52f);
    line1->name = "saveProgress.code";
    std::weak_ptr<Dialog> weak = d;
    auto withCode = [weak](std::function<void(const std::string&)> fn) {
        return [weak, fn] {
            if (auto code = account::heldCode()) fn(recoveryCode::grouped(*code));
        };
    };
    d->button("نسخ", "saveProgress.copy", 130, 0.8f, withCode([weak](const std::string& c) {
                  eng::engine().textInput().setClipboard(c);
                  if (auto d = weak.lock()) d->say("تم النسخ");
              }));
    d->button("مشاركة", "saveProgress.share", -130, 0.8f, withCode([](const std::string& c) {
                  eng::engine().services().share().sharePanel("رمز استرجاع تقدمي في لعبة نسمة: " + c, "");
              }));
    std::weak_ptr<eng::Text> weak1 = line1, weak2 = line2;
    account::requestCode([weak, weak1, weak2](std::optional<std::string> c) {
        auto d = weak.lock();
        auto l1 = weak1.lock(), l2 = weak2.lock();
        if (!d || !l1 || !l2) return;
        if (!c) {
            l1->setText("");
            d->say(kOffline);
            return;
        }
        account::setCodeShown(true);
        const std::string g = recoveryCode::grouped(*c);
        const size_t half = 3 * (recoveryCode::kGroup + 1);
        l1->setText(g.substr(0, half - 1));
        l2->setText(g.substr(half));
    });
}

void restoreProgress(settingsMore::Host& host) {
    auto d = Dialog::open(host, "استرجاع التقدم");
    d->text("اكتب رمز الاسترجاع", 32, 0.3f);
    // The whole code fits the field in its grouped form.
    auto field = std::make_shared<eng::TextField>(0.9f * d->card->cardWidth(), 80, menuFonts::font(), 30);
    d->card->insert(field);
    field->name = "restore.code";
    field->y = -d->card->overallHeight() / 2 + 0.45f * d->card->overallHeight();
    field->setHint("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX");
    field->setAlign(eng::text::Align::Center);
    const eng::Color blue = colors::toRGB(kBlue);
    field->setTextColor(blue);
    field->setHintColor({blue.r, blue.g, blue.b, 0.45f});
    field->box().fill = {1, 1, 1, 0.85f};
    field->keyboard = eng::KeyboardKind::Default;
    field->returnKey = eng::ReturnKey::Done;
    field->setMaxLength(recoveryCode::kLength + recoveryCode::kLength / recoveryCode::kGroup + 4);
    std::weak_ptr<Dialog> weak = d;
    std::weak_ptr<eng::TextField> weakField = field;
    auto sending = std::make_shared<bool>(false);
    d->button("استرجاع", "restore.send", 0, 0.8f, [weak, weakField, sending] {
        auto d = weak.lock();
        auto f = weakField.lock();
        if (!d || !f || *sending) return;
        if (f->focused()) f->endEditing();
        *sending = true;
        d->say("جاري الاسترجاع…");
        account::restore(f->text(), [weak, sending](account::Restore r) {
            *sending = false;
            auto d = weak.lock();
            if (!d) return;
            switch (r) {
                case account::Restore::restored: d->say("تم استرجاع تقدمك"); break;
                case account::Restore::wrongCode: d->say("الرمز غير صحيح"); break;
                case account::Restore::tooManyTries: d->say("محاولات كثيرة، حاول بعد دقيقة"); break;
                case account::Restore::unreachable: d->say(kOffline); break;
            }
        });
    });
}

void deleteData(settingsMore::Host& host) {
    auto d = Dialog::open(host, "حذف بياناتي");
    d->text("سيُحذف حسابك وكل ما يخصه من الخادم: التقدم والتسجيل في المسابقة. يبقى اللعب على هذا الجهاز.", 30, 0.38f);
    std::weak_ptr<Dialog> weak = d;
    auto asked = std::make_shared<bool>(false);
    d->button("حذف", "deleteData.confirm", 130, 0.8f, [weak, asked] {
        auto d = weak.lock();
        if (!d || *asked) return;
        *asked = true;
        d->say("جاري الحذف…");
        account::deleteData([weak](account::Deletion r) {
            if (auto d = weak.lock())
                d->say(r == account::Deletion::deleted ? "تم حذف بياناتك" : "سيتم الحذف عند الاتصال بالإنترنت");
        });
    });
    d->button("إلغاء", "deleteData.cancel", -130, 0.8f, [weak] {
        if (auto d = weak.lock()) d->close();
    });
}

}  // namespace

namespace accountRows {

void addRows() {
    static const bool added = settingsMore::addRow({10, "settings.saveProgress", "حفظ التقدم",
                                                    "res/ui/settings_icon_save.png", saveProgress}) &&
                              settingsMore::addRow({20, "settings.restore", "استرجاع التقدم",
                                                    "res/ui/settings_icon_restore.png", restoreProgress}) &&
                              settingsMore::addRow({30, "settings.deleteData", "حذف بياناتي",
                                                    "res/ui/settings_icon_delete.png", deleteData});
    (void)added;
}

}  // namespace accountRows

namespace {
[[maybe_unused]] const bool registered = (accountRows::addRows(), true);
}  // namespace
