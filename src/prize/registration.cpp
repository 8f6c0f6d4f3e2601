/*
 * Runs the registration form from the first tap to the backend's answer. openRegistration() makes
 * a Registration, whose build() lays out the card, fills in the last entry and wires the send text
 * to send(). That stores the record, checks stars and fields, and then creates or updates the
 * backend's record depending on whether an object id is stored. The card's closures own the
 * Registration while it holds the card weakly, so the form lives as long as its card. The answer
 * callbacks work on settings, the shared state and popups alone, since the form may be gone by
 * then.
 */
#include <algorithm>
#include <array>
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/timers.h"
#include "engine/input/text_field.h"
#include "model/levelStars.h"
#include "platform/colors.h"
#include "prize/prizeBackend.h"
#include "prize/prizeDialogs.h"
#include "prize/prizeDraw.h"
#include "prize/prizeRules.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"

namespace prizeDraw::detail {

namespace {

constexpr float kMiddleHeight = 580;
constexpr float kFieldWidth = 500, kFieldHeight = 70, kFieldTextSize = 32;
constexpr size_t kFieldMaxChars = 40;  // about what the box shows at that size
constexpr int64_t kMoveMs = 200;
constexpr const char* kMoveTag = "prize.cardMove";
constexpr int kBlinks = 6;
// Blinks start at 0, 900, 1800 and so on up to 4500 ms. Fading in and out takes 400 + 400 = 800
// ms, so one blink is over before the next begins; raise the fade and the interval together.
constexpr int64_t kBlinkEveryMs = 900, kBlinkFadeMs = 400;
constexpr int64_t kStarDelayMs = 1000, kStarGrowMs = 500;
constexpr float kStarScale = 0.85f;

// `key` ends up in the input's object name and in the dump, `at` is the distance below the card's
// top edge, and `email` picks the keyboard.
struct FieldSpec {
    const char* key;
    const char* hint;
    float at;
    bool email;
};
// The order is relied on by index: entry() and the stored values in addFields() both expect name,
// country, email, insta. The gap between 540 and 710 leaves room for the follow line at 640.
constexpr std::array<FieldSpec, 4> kFields{{
    {"name", "الإسم الثلاثي", 340, false},
    {"country", "الدولة", 440, false},
    {"email", "بريد الكتروني", 540, true},
    {"insta", "حسابك في الانستغرام", 710, true},
}};

std::string starsLine() {
    return "عليك ان تجمع " + std::to_string(prizeRules::starsForPrize()) + " نجمة لتتمكن من الاشتراك";
}

void openInstagram() { Browser::openURL(comm_follow::getInstagramLink()); }

// Anything but a stored text reads as empty, which makes send() create a record instead of
// updating one.
std::string storedEntryId() {
    nlohmann::json id = app_settings::get(app_settings::parseEntryId);
    return id.is_string() ? id.get<std::string>() : "";
}

// What the dump tells of an answer.
nlohmann::json sendResult(const std::string& kind, bool taken, bool success,
                          const std::optional<nlohmann::json>& answer,
                          const std::optional<prizeBackend::Details>& details) {
    // `state` is the judgement on the answer's content and `success` the flag as it was delivered,
    // so the two can differ when the backend answers with an error.
    nlohmann::json j = {{"kind", kind}, {"state", taken ? "taken" : "failed"}, {"success", success}};
    if (details) j["status"] = details->status;
    if (answer && answer->is_object()) {
        // The key is looked up first because operator[] on a const JSON object requires it to
        // exist.
        for (const char* k : {"objectId", "error", "code"})
            if (answer->contains(k)) j[k] = (*answer)[k];
    }
    return j;
}

// With the replace handler, bytes that are not valid UTF-8 become a replacement character; the
// default handler would throw while the log line is being made.
std::string answerText(const std::optional<nlohmann::json>& answer) {
    return answer ? answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "(no JSON)";
}

}  // namespace

// Must be created through make_shared, as build() calls shared_from_this(). It owns its inputs and
// texts but refers to the card weakly; the card's touch handler owns it in return.
class Registration : public std::enable_shared_from_this<Registration> {
public:
    bool build(eng::Group& view, bool eligible);
    void send();
    void blink(const std::string& text);
    nlohmann::json dump() const;
    // A card that is already closing counts as not open, so a new form may be opened while the old
    // one leaves, and late field events no longer move it.
    bool open() const {
        auto c = card_.lock();
        return c && c->state() != richDialog::Card::State::closing && c->state() != richDialog::Card::State::closed;
    }

private:
    struct Field {
        FieldSpec spec;
        std::shared_ptr<eng::TextField> input;
        std::string value() const { return input ? input->text() : ""; }
    };
    prizeRules::Entry entry() const {
        return {fields_[0].value(), fields_[1].value(), fields_[2].value(), fields_[3].value()};
    }
    void addFields(richDialog::Card& card);
    // A field below the card's centre lifts the card while it is edited, by its distance below.
    void moveCard(float up);
    void addStar(richDialog::Card& card, const eng::Text& heading);

    bool eligible_ = false;
    std::weak_ptr<richDialog::Card> card_;
    float cardY_ = 0;  // where the card stands while no lower field is edited
    std::array<Field, 4> fields_;
    std::shared_ptr<eng::Text> heading_, message_, code_;
    std::string lastMessage_;
    // The number of the latest blink() call; timers of earlier calls compare with it and give up.
    int blinkRun_ = 0;
    // Set when a record goes out and not cleared again: after a failed send the player needs a new
    // form.
    bool sent_ = false;
};

bool Registration::build(eng::Group& view, bool eligible) {
    eligible_ = eligible;
    auto self = shared_from_this();
    richDialog::Options o;
    o.parent = &view;
    // A phone's width at most: on a tablet a wider card grows taller than the screen between its bars.
    o.width = 0.9f * std::min(menuWidgets::screenWidth(), 800.f);
    o.height = kMiddleHeight;
    o.closeable = true;
    o.dimmed = true;
    auto card = richDialog::create(o);
    if (!card) return false;
    card->name = "prize.registration";
    richDialog::keepClearOfLogo(*card);
    card_ = card;

    cardImage(*card, kLogo, 140)->name = "prize.logo";
    // The heading comes before the star, which is placed by the heading's width.
    heading_ = cardText(*card, eligible ? "مبـــــــروك" : "التفاصيل", 52, 245);
    addStar(*card, *heading_);

    addFields(*card);

    // The handle in an isolate of its own, so that the Arabic line keeps its "@" in front.
    auto follow = cardText(*card, "تأكد أنك من متابعي وردانة \u2068@" + instagramAccount() + "\u2069", 30, 640);
    follow->name = "prize.follow";
    follow->onTap = [](const eng::TapEvent&) {
        openInstagram();
        return true;
    };
    // On a fresh install this call makes and stores the code, so opening the form is enough to fix
    // it.
    code_ = cardText(*card, "رمز المشترك: " + prizeRules::subscriberCode(), 30, 795);
    code_->setColor(colors::toRGB("#aa1ac1e3"));
    // Starts empty and invisible; it has to exist before blink() is called further down.
    message_ = cardText(*card, "", 30, 840);
    message_->name = "prize.message";
    message_->setColor(colors::toRGB("#ffd80027"));
    message_->alpha = 0;
    auto like = cardText(*card, "ولا تنسى أن تعمل لايك لبوست المسابقة هنا!", 30, 885, card->cardWidth());
    like->name = "prize.like";
    like->onTap = [](const eng::TapEvent&) {
        openInstagram();
        return true;
    };
    // Before the send, what happens to what is sent.
    auto notice = cardText(*card, prizeRules::dataNotice(), 22, 926);
    notice->name = "prize.dataNotice";
    notice->alpha = 0.85f;
    auto sendText = cardText(*card, "أرسل", 50, 0.9f * card->overallHeight());
    sendText->name = "prize.send";
    sendText->onTap = [self](const eng::TapEvent&) {
        self->send();
        return true;
    };

    if (!eligible) blink(starsLine());
    // Noted once the form is complete. openRegistration() reads it to refuse a second form.
    state().registration = self;
    // The card holds its dialog for as long as it is on screen.
    card->onTouch = [self](const eng::TouchEvent&) { return true; };
    return true;
}

void Registration::addFields(richDialog::Card& card) {
    // The resting height is taken before any field can be edited, since moveCard() counts from it.
    cardY_ = card.y;
    const eng::Color blue = colors::toRGB(kBlue);
    prizeRules::Entry stored = prizeRules::storedEntry();
    const std::array<std::string, 4> values{stored.name, stored.country, stored.email, stored.insta};
    // The inputs belong to this object through fields_, so a strong pointer in their callbacks
    // would form a cycle and neither would ever be freed.
    std::weak_ptr<Registration> weak = weak_from_this();
    for (size_t i = 0; i < kFields.size(); ++i) {
        Field& f = fields_[i];
        f.spec = kFields[i];
        auto input = std::make_shared<eng::TextField>(kFieldWidth, kFieldHeight, menuFonts::font(), kFieldTextSize);
        card.insert(input);
        input->name = std::string("prize.field.") + f.spec.key;
        input->y = -card.overallHeight() / 2 + f.spec.at;
        input->setHint(f.spec.hint);
        input->setAlign(eng::text::Align::Center);
        input->setTextColor(blue);
        input->setHintColor({blue.r, blue.g, blue.b, 0.45f});
        input->box().fill = {1, 1, 1, 0.85f};
        input->keyboard = f.spec.email ? eng::KeyboardKind::Email : eng::KeyboardKind::Default;
        input->returnKey = eng::ReturnKey::Next;
        input->setMaxLength(kFieldMaxChars);
        input->setText(values[i]);
        // y counts from the card's centre. On a card 800 high overall, the last field at 710 lies
        // 310 below and lifts the card by 310; the first at 340 lies 60 above and gives 0, so the
        // card stays put.
        const float below = std::max(0.f, input->y);
        input->onBeganEditing = [weak, below](eng::TextField&) {
            if (auto self = weak.lock()) self->moveCard(below);
        };
        input->onEndedEditing = [weak](eng::TextField&) {
            if (auto self = weak.lock()) self->moveCard(0);
        };
        // Chains the fields for the keyboard's Next key; the last one leads nowhere.
        if (i > 0) fields_[i - 1].input->nextField = input;
        f.input = input;
    }
}

// The target is counted from cardY_ and not from the present position, so moves cut short do not
// add up. The running move is cancelled first, or the return started by the field just left would
// pull against the lift for the field just entered.
void Registration::moveCard(float up) {
    auto card = card_.lock();
    if (!card || !open() || !eng::hasEngine()) return;
    auto& tr = eng::engine().transitions();
    tr.cancelTag(kMoveTag);
    eng::TweenProps p;
    p.y = cardY_ - up;
    eng::TweenOptions o;
    o.time = kMoveMs;
    o.easing = eng::easing::outQuad;
    o.tag = kMoveTag;
    tr.to(card, p, o);
}

void Registration::addStar(richDialog::Card& card, const eng::Text& heading) {
    auto star = card.add<eng::Image>("res/ui/starFilled_huge.png");
    star->name = "prize.star";
    // The star goes left of the heading. Its centre lies 0.45 of its final width from the
    // heading's edge, a little less than half, so the two overlap slightly. kStarScale is
    // multiplied in because the star is still at full size here.
    star->x = heading.x - heading.width() / 2 - 0.45f * star->width() * kStarScale;
    star->y = heading.y - 20;
    auto total = card.add<eng::Text>(std::to_string(levelStars::total()),
                                     app_settings::getString(app_settings::numbersFont), 40);
    total->name = "prize.stars";
    total->setPosition(star->x, star->y);
    auto& tr = eng::engine().transitions();
    // Star and number start unseen at three times their size and settle together, the star at 0.85
    // and the number at 1.
    for (auto [o, scale] : {std::pair<eng::ObjectPtr, float>{star, kStarScale}, {total, 1.f}}) {
        o->setScale(3);
        o->alpha = 0;
        eng::TweenProps p;
        p.xScale = p.yScale = scale;
        p.alpha = 1;
        eng::TweenOptions to;
        to.time = kStarGrowMs;
        to.delay = kStarDelayMs;
        tr.to(o, p, to);
    }
}

// Shows a message in a series of fades and may be called again while an earlier one still blinks.
// The old timers are not cancelled; the new run number makes them return without effect.
void Registration::blink(const std::string& text) {
    lastMessage_ = text;
    message_->setText(text);
    const int run = ++blinkRun_;
    auto& e = eng::engine();
    // Stops a fade under way, so the new message starts from invisible rather than inheriting the
    // old one's opacity.
    e.transitions().cancelObject(message_.get());
    message_->alpha = 0;
    std::weak_ptr<Registration> weak = weak_from_this();
    for (int i = 0; i < kBlinks; ++i) {
        // The weak pointer lets a closed form be freed while its timers are still pending.
        e.timers().after(i * kBlinkEveryMs, [weak, run] {
            auto self = weak.lock();
            if (!self || self->blinkRun_ != run || !eng::hasEngine()) return;
            auto msg = self->message_;
            eng::TweenProps in;
            in.alpha = 1;
            eng::TweenOptions o;
            o.time = kBlinkFadeMs;
            o.easing = eng::easing::outQuad;
            std::weak_ptr<eng::Text> wm = msg;
            // The fade out is started from the end of the fade in, so the two never pull at the
            // same alpha.
            o.onComplete = [wm] {
                auto m = wm.lock();
                if (!m || !eng::hasEngine()) return;
                eng::TweenProps out;
                out.alpha = 0;
                eng::TweenOptions oo;
                oo.time = kBlinkFadeMs;
                oo.easing = eng::easing::inQuad;
                eng::engine().transitions().to(m, out, oo);
            };
            eng::engine().transitions().to(msg, in, o);
        });
    }
}

// The order matters: the entry is stored before the checks, so what was typed is there again next
// time even if the send is refused or fails. Stars are checked before the fields, and against the
// total of this moment, not the eligible_ flag the form was opened with.
void Registration::send() {
    if (sent_ || !open()) return;
    const int stars = levelStars::total();
    // Read once, so the total in the record is the one that was checked.
    prizeRules::Entry e = entry();
    nlohmann::json rec = prizeRules::record(e, prizeRules::subscriberCode(), stars);
    prizeRules::storeRecord(rec);
    if (!prizeRules::eligible(stars)) {
        blink(starsLine());
        return;
    }
    if (auto failed = prizeRules::failedField(e)) {
        blink("أحد التفاصيل غير مكتمل أو فيه خلل:" + *failed);
        return;
    }
    // Set before the request leaves, so a second tap cannot send the record twice.
    sent_ = true;
    if (auto c = card_.lock()) c->clearDialog();
    // A stored id means that an earlier creation was taken, and its object is updated.
    const std::string id = storedEntryId();
    state().lastSend = {{"kind", id.empty() ? "create" : "update"}, {"state", "pending"}};
    if (id.empty()) {
        prizeBackend::create(rec, [](bool ok, const std::optional<nlohmann::json>& answer,
                                     const std::optional<prizeBackend::Details>& details) {
            auto created = prizeBackend::createdId(ok, answer, details);
            state().lastSend = sendResult("create", created.has_value(), ok, answer, details);
            // The result is noted for the dump first; without an engine there is nothing to show a
            // popup on, and the settings below stay untouched too.
            if (!eng::hasEngine()) return;
            if (!created) {
                eng::logLine("prize: registration not taken " + answerText(answer));
                errorPopup();
                return;
            }
            // The id turns the next send into an update, and the cleared flag makes
            // showRegistration() warn before it. Both are written just when the creation named its
            // object, so a failed one can be tried again as a creation.
            app_settings::set(app_settings::parseEntryId, *created);
            app_settings::set(app_settings::showReg4Prize, false);
            successCard();
        });
    } else {
        prizeBackend::update(id, rec,
                             [](bool ok, const std::optional<nlohmann::json>& answer,
                                const std::optional<prizeBackend::Details>& details) {
                                 // Whatever the outcome, the stored id stays, so the next send is
                                 // again an update of the same object.
                                 bool taken = prizeBackend::updated(ok, answer, details);
                                 state().lastSend = sendResult("update", taken, ok, answer, details);
                                 if (!eng::hasEngine()) return;
                                 if (!taken) {
                                     eng::logLine("prize: update not taken " + answerText(answer));
                                     errorPopup();
                                     return;
                                 }
                                 notice("مبروك", "تم تعديل تفاصيلك للسحب, تابع صفحتنا " + instagramAccount() +
                                                     " على الانستغرام لمعرفة نتيجة السحب.");
                             });
    }
}

// The message's text is the last one given to blink(), while its alpha tells whether it can be
// seen at this instant. The null checks cover a form whose card was never made.
nlohmann::json Registration::dump() const {
    nlohmann::json fields = nlohmann::json::array();
    for (auto& f : fields_) fields.push_back({{"name", f.spec.key}, {"text", f.value()}, {"hint", f.spec.hint}});
    auto c = card_.lock();
    return {{"eligible", eligible_},
            {"heading", heading_ ? heading_->text() : ""},
            {"fields", fields},
            {"code", code_ ? code_->text() : ""},
            {"dataNotice", prizeRules::dataNotice()},
            {"message", {{"text", lastMessage_}, {"alpha", message_ ? message_->alpha : 0.f}}},
            {"cardY", c ? c->y : 0.f}};
}

// Returns false when a form is open already or its card could not be made. After a successful
// build the card's closures keep the object; otherwise it is freed on return.
bool openRegistration(eng::Group& view, bool eligible) {
    if (auto old = state().registration.lock(); old && old->open()) return false;
    auto r = std::make_shared<Registration>();
    return r->build(view, eligible);
}

nlohmann::json registrationDump() {
    auto r = state().registration.lock();
    return r && r->open() ? r->dump() : nlohmann::json(nullptr);
}

}  // namespace prizeDraw::detail
