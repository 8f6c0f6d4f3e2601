/*
 * Puts the prize draw's announcement, information popup, resend warning and success card on
 * screen, with wording that follows the configuration and the season. The two popups lead on to
 * the registration dialog through one shared helper, and the announcement opens the details link
 * in a browser. The card helpers in detail serve the registration dialog too and place things by
 * their distance from a card's top edge. What is on screen is noted in one static State through
 * weak pointers, so that the dump can report it without keeping a closed card alive.
 */
#include "prize/prizeDraw.h"
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "content/stringUtils.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "platform/colors.h"
#include "prize/prizeDialogs.h"
#include "prize/prizeRules.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/popup.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"

namespace prizeDraw {

namespace detail {

namespace {
// The paragraphs' lines closer than the font's own, which leaves room for stacked marks.
constexpr float kParagraphSpacing = 0.75f;
// The announcement's body stays clear of its headline and of the details picture, the success
// card's text of its title and closing text.
constexpr float kBodyRoom = 370;
constexpr float kSuccessRoom = 400;
}  // namespace

// Built at the first call and kept until the program ends, so callers in other files need no
// start-up order.
State& state() {
    static State s;
    return s;
}

// A child's y counts from the card's centre, hence the half height taken off: on a card 800 high
// overall, at = 240 gives y = -400 + 240 = -160.
std::shared_ptr<eng::Text> cardText(richDialog::Card& card, const std::string& text, float size, float at, float wrap) {
    auto t = card.add<eng::Text>(text, menuFonts::font(), size, wrap, eng::text::Align::Center);
    t->y = -card.overallHeight() / 2 + at;
    t->setColor(colors::toRGB(kBlue));
    return t;
}

std::shared_ptr<eng::Image> cardImage(richDialog::Card& card, const std::string& path, float at) {
    auto i = card.add<eng::Image>(path);
    i->y = -card.overallHeight() / 2 + at;
    return i;
}

// The tighter line spacing comes first because it changes the height that is measured next. A text
// that then fits keeps its size.
void fitBetween(eng::Text& text, float wrap, float room) {
    text.setLineSpacing(kParagraphSpacing);
    if (text.height() > room) stringUtils::fixTextSize(text, text.style().size, wrap, room);
}

void notice(const std::string& title, const std::string& text) {
    popup::Params p;
    p.title = title;
    p.text = text;
    p.positiveText = "حســـــــــــناً";
    p.positiveImage = popup::Images{"res/ui/ok-Rectangle-1.png", "res/ui/ok-Rectangle-2.png"};
    popup::show(std::move(p));
}

void errorPopup() { notice("خطأ", "لم ينجح ارسال التفاصيل, تحقق من اتصالك بالانترنت وحاول لاحقاً"); }

// Runs when the backend's answer arrives, by which time the view the registration was opened in
// may be gone. So it takes the scene that is current now, and shows nothing when there is none.
void successCard() {
    auto* scene = eng::engine().scenes().currentScene();
    if (!scene) return;
    richDialog::Options o;
    o.parent = &scene->view();
    o.height = 500;
    o.dimmed = true;
    o.nextText = "رائــع";
    auto card = richDialog::create(o);
    card->name = "prize.success";
    richDialog::keepClearOfLogo(*card);
    cardImage(*card, kLogo, 120);
    cardText(*card, "مــــبــروك", 70, 240);
    auto text = cardText(*card,
                         "تأكد متابعة لصفحتنا على الانستغرام " + instagramAccount() +
                             " وإعمل لايك لبوست المسابقة حتى تدخل على السحب",
                         36, 500, 0.8f * card->cardWidth());
    // The wrap width must be the one the text was made with, or the fitting would measure other
    // line breaks than those shown.
    fitBetween(*text, 0.8f * card->cardWidth(), kSuccessRoom);
    state().successCard = card;
}

}  // namespace detail

using namespace detail;

namespace {

namespace cfg = app_configuration;

constexpr const char* kDumpField = "prize";

// An empty setting and the kNone marker both count as "not set", which sends the callers to their
// fallback.
bool configured(const std::string& s) { return !s.empty() && s != cfg::kNone; }

// Picks one of four texts. Without a prize, a configured text wins over the built-in one; with a
// prize, Ramadan mode decides between the rules of the running draw and the note that the prizes
// have been given out.
std::string announcementBody(bool noPrize) {
    if (noPrize) {
        std::string own = cfg::getString(cfg::tellNoPrizeText);
        if (configured(own)) return own;
        return "بسبب عدم تقبّل الكثيرين في السنة السابقة نتائج السحب وتوزيع الجوائز, مع حرصنا الكامل على الشفافية "
               "والأمانة, وبسبب العدد الكبير للمشاركين مع قلة امكانياتنا في توفير الجوائز\n\nقررنا هذه السنة أن تكون "
               "نسمة رمضانية فقط للثقافة والتسلية دون جوائز!";
    }
    // The star count comes from the same function that eligible() compares with, so the promise
    // shown and the check at the send stay in step.
    if (ramadan::inRamadanMode())
        return "كل يوم من أيام رمضان المبارك سيتم نشر مرحلة جديدة. قم بحل جميع المراحل واجمع " +
               std::to_string(prizeRules::starsForPrize()) +
               " نجمة, لتدخل السحب على أيفون 7Plus وجوائز أخرى\n\nتنويه: عدد الجوائز محدود جداً مقارنةً بالآف "
               "المشاركين, لذلك الهدف الرئيسي هو الفائدة والمتعة\nشكراً...";
    return "خلال شهر رمضان كانت مسابقة رمضانية مع جوائز وقد تم توزيع الجوائز! \n الآن بالطبع يمكنك أن تلعب اللعبة "
           "وأن تربح المتعة والفائدة, ونراك في مسابقات قربية أخرى";
}

// Tries the configured link first, then the maker's network link.
void openPrizeDetails() {
    std::string link = cfg::getString(cfg::prizeDetailsLink);
    if (!configured(link)) link = comm_follow::getMyNetworkLink().value_or("");
    Browser::openURL(link);
}

// A popup whose positive button "أكمل" opens the registration in view, if the view is still there.
void askThenRegister(eng::Group& view, popup::Params p, bool eligible) {
    // The popup may outlast the view it was opened from, so its callback holds the view weakly and
    // does nothing once it is gone. The view must already be owned by a shared_ptr for
    // shared_from_this() to work.
    std::weak_ptr<eng::Group> weakView = std::static_pointer_cast<eng::Group>(view.shared_from_this());
    p.positiveText = "أكمل";
    p.onComplete = [weakView, eligible](const std::string& id, const eng::TouchEvent&) {
        // The callback also gets the ids of other ways to end the popup; those leave the
        // registration closed.
        if (id != popup::kPositive) return;
        if (auto v = weakView.lock()) openRegistration(*v, eligible);
    };
    popup::show(std::move(p));
}

}  // namespace

bool Service::showPrizeDialog(eng::Group& view) {
    if (!eng::hasEngine()) return false;
    // Read once, so that the button, headline, picture, body and dump all speak of the same case.
    const bool noPrize = cfg::getBool(cfg::tellNoPrize);
    richDialog::Options o;
    o.parent = &view;
    o.height = 630;
    o.closeable = true;
    o.dimmed = true;
    o.nextText = noPrize ? "موافق" : "رائع !";
    auto card = richDialog::create(o);
    if (!card) return false;
    card->name = "prize.announcement";
    richDialog::keepClearOfLogo(*card);
    cardImage(*card, kLogo, 120);
    if (!noPrize) {
        auto phone = cardImage(*card, "res/ui/smartphone.png", 550);
        // Black at 0.12 opacity turns the phone into a faint silhouette that leaves the body text
        // over it readable.
        phone->tint = {0, 0, 0, 1};
        phone->alpha = 0.12f;
        phone->rotation = 10;
    }
    cardText(*card, noPrize ? "تسلّى وتعلّم." : "تسلّى...تعلّم...وإربح", 50, 230);
    auto body = cardText(*card, announcementBody(noPrize), 35, 450, 0.8f * card->cardWidth());
    // dump() finds the body by this name; change both together.
    body->name = "prize.announcement.body";
    fitBetween(*body, 0.8f * card->cardWidth(), kBodyRoom);
    auto details = cardImage(*card, "res/ui/ad_wardana2.png", 780);
    details->name = "prize.details";
    details->onTap = [](const eng::TapEvent&) {
        openPrizeDetails();
        return true;
    };
    cardText(*card, "اضغط هنا لمزيد من التفاصيل", 28, 910);
    state().announcement = card;
    state().noPrize = noPrize;
    return true;
}

// Opens the form directly when the player is not eligible or showReg4Prize is still set; a
// creation that was taken clears that flag, and from then on the warning comes first. True means
// that something was shown, also when the player then cancels the warning.
bool Service::showRegistration(eng::Group& view, bool eligible) {
    if (!eng::hasEngine()) return false;
    if (!eligible || app_settings::getBool(app_settings::showReg4Prize)) return openRegistration(view, eligible);
    // Sent before: a new sending replaces what the backend holds.
    popup::Params p;
    p.title = "إنتبه !!";
    p.text = "تم إرسال التفاصيل من قبل إذا ارسلتها مرة أخرى فسيتم إستبدال التفاصيل السابقة !!";
    p.negativeText = "إلغاء";
    askThenRegister(view, std::move(p), true);
    return true;
}

// Passes eligible = false whatever the star total is, so the form opens with the plain heading and
// the blinking stars line. That does not bar anyone from registering, as send() compares the real
// total itself.
bool Service::showPrizeInfo(eng::Group& view) {
    if (!eng::hasEngine()) return false;
    const std::string stars = std::to_string(prizeRules::starsForPrize());
    popup::Params p;
    p.newHeight = 600;
    p.title = "جائزة نسمة رمضــانية";
    p.text = "لتدخل السحب على الجائزة\n1. حل جميع المراحل وإجمع " + stars +
             " نجمة\n2. تابع صفحتنا على الانستغرام \n3. اعمل لايك لبوست المسابقة";
    p.negativeText = "لاحقاً";
    askThenRegister(view, std::move(p), false);
    return true;
}

std::string instagramAccount() { return build_settings::text("/prize/instagramAccount", "wardana.games"); }

nlohmann::json dump() {
    nlohmann::json j;
    // A card that is still closing counts as shown; one that is closed or already destroyed is
    // reported as null.
    if (auto a = state().announcement.lock(); a && a->state() != richDialog::Card::State::closed) {
        auto body = std::dynamic_pointer_cast<eng::Text>(a->find("prize.announcement.body"));
        j["announcement"] = {{"noPrize", state().noPrize},
                             {"nextText", a->nextText ? a->nextText->text() : ""},
                             {"body", body ? body->text() : ""}};
    } else {
        j["announcement"] = nullptr;
    }
    j["registration"] = registrationDump();
    auto success = state().successCard.lock();
    j["successCard"] = success && success->state() != richDialog::Card::State::closed;
    j["lastSend"] = state().lastSend;
    j["parseEntryId"] = app_settings::get(app_settings::parseEntryId);
    j["showReg4Prize"] = app_settings::getBool(app_settings::showReg4Prize);
    return j;
}

// The dump callback captures nothing and reads the state when it is asked, so the field can be
// added before any dialog exists.
void install() {
    services::get().install(std::make_unique<Service>());
    eng::Automation::instance().addDumpField(kDumpField, [] { return dump(); });
}

}  // namespace prizeDraw
