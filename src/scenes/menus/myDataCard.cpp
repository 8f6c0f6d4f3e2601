/*
 * Shows the player two records read from the server, the registration and the saved progress, as
 * label and value lines, with buttons to close the card and to delete the data. install() adds the
 * settings row; its press stores a new Card in current() and opens it. open() draws the frame,
 * puts both sections in the reading state and then starts the two requests. Each answer passes
 * through show(), which replaces one section, so the answers may come in either order. The
 * callbacks hold the card weakly, so an answer to a destroyed card is dropped.
 */
#include "scenes/menus/myDataCard.h"
#include <algorithm>
#include <memory>
#include "account/account.h"
#include "engine/automation/automation.h"
#include "engine/display/text_object.h"
#include "remote/parse_mod_wrapper.h"
#include "scenes/menus/frontCard.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/settingsMore.h"
#include "social/privacyNotice.h"
#include "config/app_configuration.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"

namespace myDataCard {

namespace {

using namespace menuWidgets;
using nlohmann::json;

// The offsets that open() passes to below(), 105 to 825, are laid out against this height; change
// them together.
constexpr float kHeight = 900;
// A registration with all six fields fills 160 to 370, and its note lands at 160 + 6 × 42 = 412,
// still above the next heading at 470. A larger step or a seventh field uses up that gap.
constexpr float kLineStep = 42;
const eng::Color kHeading{1, 0.85f, 0.45f, 1};
constexpr const char* kReading = "جارٍ القراءة من الخادم…";
constexpr const char* kUnreachable = "تعذّر الاتصال بالخادم، حاول لاحقاً";

// A section of the card: its heading and the lines under it, filled when the server answers.
struct Section {
    std::string state = "reading";  // reading, shown, none, failed
    Lines lines;
    // Holds just the lines and the note, so show() can empty it while the heading, drawn on the
    // card itself, stays.
    eng::GroupPtr group;
    // Offset of the first line; set before the first show(), which starts drawing there.
    float top = 0;
};

// Must be owned by a shared_ptr before open() runs: the buttons and requests take
// weak_from_this(), which is empty otherwise, and their callbacks would then do nothing.
class Card : public std::enable_shared_from_this<Card> {
public:
    void open(settingsMore::Host& host);
    void close();
    json dump() const;

    Section registration, progress;

private:
    void heading(const std::string& text, float at);
    void show(Section& s, const std::string& state, Lines lines, const std::string& note = "");
    void readRegistration();
    void readProgress();

    std::unique_ptr<frontCard> frame_;
    // Borrowed from open() until close(), which sets it back to null.
    settingsMore::Host* host_ = nullptr;
};

// The lasting owner of the open card, null while there is none. Callbacks hold a strong pointer
// only while they run.
std::shared_ptr<Card>& current() {
    static std::shared_ptr<Card> c;
    return c;
}

// A JSON value as display text. The integer test comes first because is_number() is true of
// integers too and would squeeze them through int. Other numbers are cut toward zero, 7.9 giving
// "7"; null, booleans, arrays and objects give an empty text.
std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return std::to_string(int(v.get<double>()));
    return "";
}

void Card::open(settingsMore::Host& host) {
    host_ = &host;
    // Made first, since heading() and show() both draw through frame_.
    frame_ = std::make_unique<frontCard>(host.front(), kHeight, "بياناتي", "myData");
    eng::Group& c = frame_->card();
    heading("تسجيلك في السحب", 105);
    registration.top = 160;
    heading("تقدمك المحفوظ", 470);
    progress.top = 525;
    for (Section* s : {&registration, &progress}) {
        s->group = c.add<eng::Group>();
        show(*s, "reading", {}, kReading);
    }
    auto notice = addText(c, app_configuration::getString(app_configuration::privacyText), 32, 0, frame_->below(745));
    notice->name = "myData.notice";
    notice->onTap = [](const eng::TapEvent&) {
        privacyNotice::open();
        return true;
    };
    // The deletion is the account's own dialog, in front of this card.
    auto erase = addButton(c, "res/ui/dialog_answer_left.png", "res/ui/dialog_answer_left_down.png", 400, 70, 0,
                           frame_->below(825), [weak = weak_from_this()] {
                               // Keeps the card alive through close(), which drops the owner in
                               // current().
                               auto self = weak.lock();
                               if (!self) return;
                               // Copied out now, because close() clears host_ and the row's action
                               // still needs it.
                               settingsMore::Host* host = self->host_;
                               // Closing comes before the action: close() clears the host's Back
                               // handler, and done later it would also wipe a handler set by the
                               // action.
                               self->close();
                               // The action is looked up by row name; if there is no such row, or
                               // it has no act, the press only closes the card.
                               for (const auto& row : settingsMore::rows())
                                   if (row.name == "settings.deleteData" && row.act) row.act(*host);
                           });
    erase->name = "myData.delete";
    erase->add<eng::Text>("حذف بياناتي", menuFonts::font(), 44);
    frame_->addClose("myData.close", [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->close();
    });
    // Started last, when both sections have their group and their reading note, so even an
    // immediate answer has a place to be drawn.
    readRegistration();
    readProgress();
}

void Card::heading(const std::string& t, float at) {
    auto h = addText(frame_->card(), t, 38, 0, frame_->below(at));
    h->setColor(kHeading);
}

// Replaces a section's content and draws it from s.top downwards. Two registration lines stand at
// 160 and 202 and the note at 244; with no lines the note takes the first position. An empty note
// draws nothing.
void Card::show(Section& s, const std::string& state, Lines lines, const std::string& note) {
    s.state = state;
    s.lines = std::move(lines);
    // State and lines are stored before this test, so dump() reports them even for a section
    // without a group.
    if (!s.group) return;
    s.group->removeAll();
    float y = s.top;
    for (const auto& [label, value] : s.lines) {
        addText(*s.group, label + ": " + value, 28, 0, frame_->below(y));
        y += kLineStep;
    }
    if (!note.empty()) addText(*s.group, note, 26, 0, frame_->below(y), 460)->alpha = 0.85f;
}

// Asks for one record, the last updated, and ends in one of three states: "failed" when no usable
// response came, "none" for an error or an empty list, "shown" for a record. Without an account id
// it settles on "none" and sends nothing.
void Card::readRegistration() {
    if (account::objectId().empty()) {
        show(registration, "none", {}, "لم ترسل تسجيلاً في السحب");
        return;
    }
    // The account's own registrations, newest first: their ACL lets no one else find them, so
    // one sent whose answer was lost is here too.
    std::weak_ptr<Card> weak = weak_from_this();
    parse_mod_wrapper::request(
        "GET", "/classes/Prize2?limit=1&order=-updatedAt", nullptr,
        [weak](bool ok, const std::optional<json>& body, const std::optional<parse_mod_wrapper::Details>& details) {
            auto self = weak.lock();
            if (!self) return;
            if (!ok || !details) return self->show(self->registration, "failed", {}, kUnreachable);
            // A missing body, or one that is not an object, becomes a null JSON, which fails the
            // array test below and ends as "none".
            const json results = body && body->is_object() ? body->value("results", json()) : json();
            // The order matters: results[0] is read only after results has proved to be a
            // non-empty array.
            if (details->isError || !results.is_array() || results.empty() || !results[0].is_object())
                return self->show(self->registration, "none", {}, "لا تسجيل لك على الخادم");
            self->show(self->registration, "shown", registrationLines(results[0]),
                       "يُحذف بعد " + text(app_configuration::get(app_configuration::prizeRetentionDays)) +
                           " يوماً من آخر إرسال");
        });
}

// Follows the same three outcomes as readRegistration(), but posts an empty object to a server
// function and reads the data nested in its result.
void Card::readProgress() {
    std::weak_ptr<Card> weak = weak_from_this();
    if (account::objectId().empty()) {
        show(progress, "none", {}, "لم يُحفظ شيء على الخادم بعد");
        return;
    }
    parse_mod_wrapper::request("POST", "/functions/progressLoad", json::object(),
                               [weak](bool ok, const std::optional<json>& body,
                                      const std::optional<parse_mod_wrapper::Details>& details) {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   if (!ok || !details) return self->show(self->progress, "failed", {}, kUnreachable);
                                   // Refused (an account deleted elsewhere): the server holds nothing for it.
                                   if (details->isError || !body || !body->contains("result"))
                                       return self->show(self->progress, "none", {}, "لم يُحفظ شيء على الخادم بعد");
                                   // A result object without data gives null here, and the next
                                   // test turns that into "none".
                                   const json data = (*body)["result"].value("data", json());
                                   if (!data.is_object())
                                       return self->show(self->progress, "none", {}, "لم يُحفظ شيء على الخادم بعد");
                                   self->show(self->progress, "shown", progressLines(data), "يبقى ما دام حسابك");
                               });
}

// Takes the card down and detaches it from the host. A second call finds frame_ and host_ null and
// passes over both.
void Card::close() {
    if (frame_) frame_->remove();
    frame_.reset();
    if (host_) host_->setOnBack(nullptr);
    host_ = nullptr;
    // Stays last, as it may release the card's lasting owner; callers hold their own shared
    // pointer across close(). The comparison spares a newer card stored there.
    if (current().get() == this) current().reset();
}

// Each line is written as a two-element array, [label, value], which keeps the order shown on the
// card.
json Card::dump() const {
    auto section = [](const Section& s) {
        json lines = json::array();
        for (const auto& [label, value] : s.lines) lines.push_back({label, value});
        return json{{"state", s.state}, {"lines", lines}};
    };
    return {{"registration", section(registration)}, {"progress", section(progress)}};
}

}  // namespace

// Lines follow the order of kFields, not the record's. A missing field is skipped, but one present
// as null still makes a line, with an empty value.
Lines registrationLines(const json& record) {
    if (!record.is_object()) return {};
    static const std::pair<const char*, const char*> kFields[] = {{"name", "الاسم"},     {"country", "الدولة"},
                                                                  {"email", "البريد"},   {"insta", "الانستغرام"},
                                                                  {"ID", "رمز المشترك"}, {"stars", "النجوم"}};
    Lines out;
    for (auto [key, label] : kFields)
        if (record.contains(key)) out.emplace_back(label, text(record[key]));
    return out;
}

// Totals the saved data into four lines in a fixed order. Seasons or a ledger that are missing or
// of the wrong type add nothing, so an empty object leaves the counts at 0 and the balance at its
// starting grant.
Lines progressLines(const json& data) {
    int stars = 0, levels = 0, purchases = 0;
    long long balance = coinsManager::kWelcomeGrant;
    if (data.is_object() && data.contains("seasons") && data["seasons"].is_object()) {
        for (const auto& [season, stores] : data["seasons"].items()) {
            if (!stores.is_object() || !stores.contains("level_stars")) continue;
            for (const auto& [level, n] : stores["level_stars"].items()) {
                // Level "0" is left out of both totals, even where isLevelKey() accepts its key.
                if (!comm_datasaver::isLevelKey(level) || level == "0") continue;
                // With levels 1, 2 and 5 holding 3, 0 and 2, the result is 5 stars in 2 levels.
                if (!n.is_number() || n.get<double>() <= 0) continue;
                stars += int(n.get<double>());
                ++levels;
            }
        }
    }
    if (data.is_object() && data.contains("ledger") && data["ledger"].is_array()) {
        for (const auto& e : data["ledger"]) {
            if (!e.is_object()) continue;
            if (e.contains("amount") && e["amount"].is_number_integer()) balance += e["amount"].get<long long>();
            // Counted apart from the amount: a "purchase" entry of 50 adds 50 to the balance and
            // one to the purchases.
            if (e.value("why", "") == "purchase") ++purchases;
        }
    }
    // A balance below zero is shown as 0.
    return {{"النجوم", std::to_string(stars)},
            {"المراحل المحلولة", std::to_string(levels)},
            {"المساعدات", std::to_string(std::max(0LL, balance))},
            {"المشتريات", std::to_string(purchases)}};
}

void install() {
    // The static initialiser runs on the first call only, so calling install() again adds no
    // second row or dump field.
    static const bool once =
        (eng::Automation::instance().addDumpField("myData",
                                                  []() -> json { return current() ? current()->dump() : nullptr; }),
         settingsMore::addRow({25, "settings.myData", "بياناتي", "res/ui/settings_icon_mydata.png", [](settingsMore::Host& host) {
                                   current() = std::make_shared<Card>();
                                   current()->open(host);
                                   host.setOnBack([] {
                                       // c is a copy of the shared pointer, so the card outlives
                                       // the reset of current() inside close().
                                       if (auto c = current()) c->close();
                                       return true;
                                   });
                               }}));
    (void)once;
}

}  // namespace myDataCard
