/*
 * Plays a store on the desktop: purchase() shows a sheet, answerSheet() turns the player's answer
 * into a transaction, and timers bring the events to the listener. Paid transactions go into
 * records_ and the file; refused and cancelled ones are delivered without a record. A record goes
 * from pending to purchased to finished, and is announced as purchased only after a save that
 * holds it has succeeded. init() comes first, because it sets the listener and loads the records
 * to deliver again. While locked_ is set, save() has to read the file successfully before it may
 * write.
 */
#include "store/simulatedBilling.h"
#include <algorithm>
#include <random>
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"

using nlohmann::json;

namespace {

constexpr const char* kFont = "native.systemFont";
constexpr const char* kBoldFont = "native.systemFontBold";

// Takes whole numbers from 0 to 60000, both ends included. A missing key gives the default
// silently; -1, 60001, 2.5 or "400" give it with a log line.
int64_t latency(const json& t, const char* key, int64_t def) {
    auto v = t.find(key);
    if (v == t.end()) return def;
    if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() <= 60000) return v->get<int64_t>();
    eng::logLine(std::string("billing simulator: ") + key + " is no latency in ms, " + std::to_string(def) + " used");
    return def;
}

bool paidState(const std::string& s) { return s == purchases::kPurchased || s == purchases::kPending; }

}  // namespace

SimulatedBilling::Settings SimulatedBilling::fromJson(const json& table) {
    Settings s;
    if (!table.is_object()) {
        if (!table.is_null()) eng::logLine("billing simulator: the billing settings are no table");
        return s;
    }
    s.productsLatencyMs = latency(table, "productsLatencyMs", s.productsLatencyMs);
    s.purchaseLatencyMs = latency(table, "purchaseLatencyMs", s.purchaseLatencyMs);
    s.finishLatencyMs = latency(table, "finishLatencyMs", s.finishLatencyMs);
    // The conditional makes a temporary that this reference keeps alive through the loop. Without
    // a products key it is null, and the settings keep an empty list.
    const json& list = table.contains("products") ? table["products"] : json();
    if (!list.is_array()) return s;
    for (const json& p : list) {
        // value() with a null default makes a missing key fail the same is_string test as a wrong
        // type, so neither throws.
        if (!p.is_object() || !p.value("id", json()).is_string() || !p.value("price", json()).is_string()) {
            eng::logLine("billing simulator: a product without a text id and price is left out: " + p.dump());
            continue;
        }
        s.products.push_back({p["id"], p["price"], p.value("title", json()).is_string() ? p["title"] : p["id"]});
    }
    return s;
}

SimulatedBilling::SimulatedBilling(Settings settings, std::string filePath)
    : settings_(std::move(settings)), path_(std::move(filePath)) {}

// The timers' functions hold this object's address, so they are cancelled before it goes. timers_
// also keeps the ids of those that have already run.
SimulatedBilling::~SimulatedBilling() {
    if (eng::hasEngine())
        for (auto id : timers_) eng::engine().timers().cancel(id);
    hideSheet();
}

void SimulatedBilling::later(int64_t ms, std::function<void()> fn) {
    if (!eng::hasEngine()) return;
    timers_.push_back(eng::engine().timers().after(ms, std::move(fn)));
}

void SimulatedBilling::init(const std::string& storeName, Listener listener) {
    listener_ = std::move(listener);
    active_ = true;
    load();
    eng::logLine("billing simulator: store \"" + storeName + "\" with " + std::to_string(settings_.products.size()) +
                 " products");
    // What was paid and never finished comes again, as a real store does at every start.
    for (const Record& r : records_)
        if (!r.finished && paidState(r.t.state)) deliverLater(r.t.identifier);
}

const purchases::Product* SimulatedBilling::product(const std::string& id) const {
    for (const auto& p : settings_.products)
        if (p.productIdentifier == id) return &p;
    return nullptr;
}

// The ids are copied into the timer's function because the caller's list may be gone by then. Each
// id lands in one of the two lists, so the app hears about every one it asked for.
void SimulatedBilling::loadProducts(const std::vector<std::string>& ids) {
    later(settings_.productsLatencyMs, [this, ids] {
        purchases::StoreEvent ev;
        ev.isProductList = true;
        for (const auto& id : ids) {
            if (const auto* p = product(id)) ev.products.push_back(*p);
            else ev.invalidProductIds.push_back(id);
        }
        if (listener_) listener_(ev);
    });
}

void SimulatedBilling::purchase(const std::string& productId) {
    if (sheetProduct_) return;  // one sheet at a time, as on a phone
    const auto* p = product(productId);
    if (!p) {
        // The store does not sell it: refused at once.
        purchases::Transaction t{newId(), productId, purchases::kFailed, eng::engine().clock().wallMs()};
        // Sent from a timer, so the refusal comes after purchase() has returned, like the other
        // answers. It has no record, so finishing it later changes nothing.
        later(0, [this, t] { deliver(t); });
        return;
    }
    showSheet(*p);
}

bool SimulatedBilling::answerSheet(std::string answer) {
    if (!sheetProduct_) return false;
    if (answer != "approve" && answer != "pending" && answer != "fail" && answer != "cancel") return false;
    // The product is copied into the transaction here because hideSheet() empties sheetProduct_.
    purchases::Transaction t{newId(), *sheetProduct_, "", eng::engine().clock().wallMs()};
    hideSheet();
    if (answer == "approve" || answer == "pending") {
        // Paid: the store keeps it until the app finishes it.
        t.state = answer == "approve" ? purchases::kPurchased : purchases::kPending;
        records_.push_back({t, false});
        if (!save() && t.state == purchases::kPurchased) {
            // Paid, but with no record of it on disk a kill would lose it: pending until written.
            records_.back().t.state = t.state = purchases::kPending;
            answer = "pending";
        }
        // A pending payment is announced twice: now as pending, which lets the app stop waiting,
        // and as purchased once deliverLater() has saved it, 600 ms later by default. An approved
        // one skips the first event.
        if (answer == "pending") later(0, [this, t] { deliver(t); });
        deliverLater(t.identifier);
        return true;
    }
    t.state = answer == "fail" ? purchases::kFailed : purchases::kCancelled;
    // A refusal takes the purchase latency, as an answer from the store would; a cancel has no
    // delay.
    later(answer == "fail" ? settings_.purchaseLatencyMs : 0, [this, t] { deliver(t); });
    return true;
}

// A paid transaction reaches the app after the latency; a pending one is purchased by then.
void SimulatedBilling::deliverLater(const std::string& transactionId) {
    later(settings_.purchaseLatencyMs, [this, transactionId] {
        // Looked up by id when the timer fires: records_ may have grown or been reloaded since,
        // which would leave a kept pointer dangling. One finished in the meantime is not
        // delivered.
        Record* r = find(transactionId);
        if (!r || r->finished) return;
        if (r->t.state == purchases::kPending) {
            r->t.state = purchases::kPurchased;
            const bool saved = save();
            // The record is still found, since save() only appends to records_.
            r = find(transactionId);  // a save may take in the records of a mended file
            if (!saved) {
                // Purchased only once its record is on disk; tried again after a while.
                r->t.state = purchases::kPending;
                // Waits the same latency again, for as long as saving fails, so the app is not
                // asked to credit a payment that the file does not hold.
                deliverLater(transactionId);
                return;
            }
        }
        deliver(r->t);
    });
}

void SimulatedBilling::deliver(const purchases::Transaction& t) {
    purchases::StoreEvent ev;
    // The event has its own copy, so a listener that causes changes in records_ does not alter
    // what it is reading.
    ev.transaction = t;
    if (listener_) listener_(ev);
}

void SimulatedBilling::finishTransaction(const std::string& transactionId) {
    // If the app dies within this delay, the file still says unfinished and the next init()
    // delivers the transaction again; iap then finds it already credited and only finishes it.
    later(settings_.finishLatencyMs, [this, transactionId] {
        Record* r = find(transactionId);
        if (!r || r->finished || r->t.state != purchases::kPurchased) return;
        r->finished = true;
        save();
    });
}

// The pointer holds only until records_ next changes; look it up again after a save() or load().
SimulatedBilling::Record* SimulatedBilling::find(const std::string& id) {
    for (auto& r : records_)
        if (r.t.identifier == id) return &r;
    return nullptr;
}

// Unique beyond this file: a lost store file must not make a new payment look like an old one.
std::string SimulatedBilling::newId() {
    static std::random_device rd;
    // Gives "sim-1-" and a number from 0 to 16777215, then "sim-2-" and another. The counter is
    // saved with the file; the random part tells ids apart when a lost file starts it at 1 again.
    return "sim-" + std::to_string(nextId_++) + "-" + std::to_string(rd() & 0xffffff);
}

// The stores' rule: a missing file is a fresh store; a damaged one is kept aside and the store
// starts empty; one that is there but cannot be read is left alone (never written over this run)
// and the purchases of the run are kept in memory.
bool SimulatedBilling::readFile(std::vector<Record>& out) {
    using Status = eng::FileRead::Status;
    eng::FileRead f = eng::readFileChecked(path_, kMaxFileBytes);
    if (f.status == Status::Missing) return true;
    if (f.status == Status::Failed) {
        if (!locked_)
            eng::logLine("billing simulator: cannot read " + path_ + " (" + f.error +
                         "); it is left as it is and this run's purchases stay pending until it can be written");
        locked_ = true;
        return false;
    }
    // With a status other than Ok there is nothing to parse: the null value fails the test below,
    // no copy is made, and the file is locked instead of replaced.
    json file = f.status == Status::Ok ? eng::parseOutsideJson(f.data) : json();
    eng::JsonRead r(file, kFileName);
    if (!file.is_object() || !r.member("transactions").is_array()) {
        std::string aside = f.status == Status::Ok ? eng::keepAsideCopy(path_, f.data) : "";
        if (aside.empty()) {
            eng::logLine("billing simulator: " + path_ + " is unreadable and no copy could be kept; left as it is");
            locked_ = true;
            return false;
        }
        eng::logLine("billing simulator: " + path_ + " is unreadable, kept aside as " + aside);
        return true;
    }
    // The counter never goes back: with 3 in memory and 7 in the file it becomes 7, and a stored
    // -2 counts as 1.
    nextId_ = std::max(nextId_, std::max(1LL, r.get("nextId", 1LL)));
    for (const json& j : r.member("transactions")) {
        eng::JsonRead t(j, kFileName);
        Record rec;
        rec.t = {t.get("id", ""), t.get("product", ""), t.get("state", ""), t.get<int64_t>("timeMs", 0)};
        if (rec.t.identifier.empty() || rec.t.productIdentifier.empty() || rec.t.state.empty()) {
            eng::logLine("billing simulator: a damaged transaction is left out: " +
                         j.dump(-1, ' ', false, json::error_handler_t::replace));
            continue;
        }
        rec.finished = t.get("finished", false);
        out.push_back(rec);
    }
    return true;
}

void SimulatedBilling::load() {
    records_.clear();
    // Each init() tries the file afresh; readFile() sets the lock again if it still cannot be
    // read, so its result is not needed here.
    locked_ = false;
    readFile(records_);
}

bool SimulatedBilling::save() {
    if (locked_) {
        // Readable again (the player mended it): what it holds joins this run's purchases.
        std::vector<Record> onDisk;
        // A file that has since been removed also counts as read: it adds no records and the run's
        // own are written to a new one.
        if (!readFile(onDisk)) return false;
        locked_ = false;
        // For an id in both places the run's record wins, as it may be further along than the one
        // on disk.
        for (auto& r : onDisk)
            if (!find(r.t.identifier)) records_.push_back(r);
    }
    json list = json::array();
    for (const auto& r : records_)
        list.push_back({{"id", r.t.identifier},
                        {"product", r.t.productIdentifier},
                        {"state", r.t.state},
                        {"timeMs", r.t.timeMs},
                        {"finished", r.finished}});
    json file = {{"nextId", nextId_}, {"transactions", list}};
    // The file is replaced as a whole. The replace handler swaps invalid UTF-8 for a substitute
    // character, where dump() would otherwise throw.
    if (eng::writeFileAtomic(path_, file.dump(-1, ' ', false, json::error_handler_t::replace))) return true;
    eng::logLine("billing simulator: cannot write " + path_);
    return false;
}

json SimulatedBilling::dump() const {
    json unfinished = json::array();
    for (const auto& r : records_)
        if (!r.finished && paidState(r.t.state))
            unfinished.push_back(
                {{"transaction", r.t.identifier}, {"product", r.t.productIdentifier}, {"state", r.t.state}});
    // Stays null while no sheet is shown, which tells that apart from a sheet with an empty title
    // or price.
    json sheet = nullptr;
    if (sheetProduct_) {
        const auto* p = product(*sheetProduct_);
        sheet = {{"product", *sheetProduct_}, {"title", p ? p->title : ""}, {"price", p ? p->localizedPrice : ""}};
    }
    return {{"sheet", sheet}, {"unfinished", unfinished}, {"fileUnreadable", locked_}};
}

// The sheet: the system's own look, over everything the game draws.
void SimulatedBilling::showSheet(const purchases::Product& p) {
    if (!eng::hasEngine()) return;
    // From here until hideSheet(), purchase() ignores further requests and answerSheet() accepts
    // an answer.
    sheetProduct_ = p.productIdentifier;
    auto& e = eng::engine();
    const eng::RectF scr = e.screenInContent();
    sheet_ = e.stage().top().add<eng::Group>();
    sheet_->name = "purchaseSheet";
    auto dim = sheet_->add<eng::Rect>(scr.w, scr.h);
    dim->setAnchor(0, 0);
    dim->setPosition(scr.x, scr.y);
    dim->fill = {0, 0, 0, 1};
    dim->alpha = 0.4f;
    dim->onTouch = [](const eng::TouchEvent&) { return true; };
    dim->onTap = [](const eng::TapEvent&) { return true; };

    const float w = scr.w, h = 440, cx = scr.x + w / 2, top = scr.y + scr.h - h;
    // The panel is 30 taller than the 440 it shows, so its lower end lies below the screen's edge.
    // On a screen 1280 high starting at 0, top is 840 and the panel ends at 1310.
    auto panel = sheet_->add<eng::Rect>(w, h + 30, 30);
    panel->setAnchor(0.5f, 0);
    panel->setPosition(cx, top);
    panel->fill = {0.96f, 0.96f, 0.97f, 1};
    panel->onTouch = [](const eng::TouchEvent&) { return true; };
    const eng::Color ink{0.1f, 0.1f, 0.12f, 1}, grey{0.45f, 0.45f, 0.5f, 1}, blue{0.0f, 0.48f, 1.0f, 1};
    // Positions are offsets from the panel's top: with top at 840, the heading's 45 puts it at
    // 885.
    auto say = [&](const std::string& text, const char* font, float size, float y, eng::Color c) {
        auto t = sheet_->add<eng::Text>(text, font, size);
        t->setPosition(cx, top + y);
        t->setColor(c);
        return t;
    };
    say("متجر التطبيقات", kBoldFont, 30, 45, grey);
    say(p.title, kBoldFont, 40, 120, ink)->name = "purchaseSheet.product";
    say(p.localizedPrice, kFont, 36, 185, ink)->name = "purchaseSheet.price";
    auto button = [&](const std::string& label, float y, bool primary, const std::string& answer) {
        auto b = sheet_->add<eng::Rect>(w * 0.8f, 80, 18);
        b->setPosition(cx, top + y);
        b->fill = primary ? blue : eng::Color{0.96f, 0.96f, 0.97f, 1};
        b->name = "purchaseSheet." + answer;
        // The answer is captured by value because the handler outlives showSheet(). If two taps
        // queue two answers, the first empties sheetProduct_ and the second is turned away.
        b->onTap = [this, answer](const eng::TapEvent&) {
            // The answer removes the sheet: leave the tap first.
            later(0, [this, answer] { answerSheet(answer); });
            return true;
        };
        say(label, kBoldFont, 36, y, primary ? eng::Color{1, 1, 1, 1} : blue);
    };
    button("شراء", 275, true, "approve");
    button("إلغاء", 370, false, "cancel");
}

// Can be called with no sheet up, as the destructor may do; the product is cleared either way.
void SimulatedBilling::hideSheet() {
    sheetProduct_.reset();
    if (!sheet_) return;
    sheet_->removeSelf();
    sheet_.reset();
}
