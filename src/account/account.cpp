/*
 * Gives this device an account on the backend and keeps its progress in step with the record
 * stored there. syncNow starts a sync: begin deletes or signs up where needed, exchange loads the
 * server's record, merges it with snapshot(), applies the result here and saves it back, and
 * finish records the outcome and calls the waiters. A repeating timer and onResume go through
 * check, which syncs when there is something to do. The state lives in one St, whose Held part is
 * mirrored in the account file. Answers carry the run they were asked in and are dropped once it
 * has moved on.
 */
#include "account/account.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include "account/progressMerge.h"
#include "account/recoveryCode.h"
#include "engine/automation/automation.h"
#include "engine/backend/backend.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "platform/app_context.h"
#include "remote/parse_mod_wrapper.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

using nlohmann::json;

namespace account {

namespace {

// What the last sync left on the server, to count the changes made here since.
constexpr const char* kSyncedFile = "account_synced";
constexpr const char* kDefaultSeason = "default";

// The part of the state that survives a restart, written whole by saveHeld and read once by
// held(). An empty string means "none": no objectId is no account yet, no sessionToken means a
// sign-up comes first, and no anonId beside a token marks an account restored by its code.
struct Held {
    std::string objectId, sessionToken, anonId, code;
    int64_t revision = 0;
    bool deletePending = false;
    json lastSync;  // {atMs, result} or null
};

// Everything else lasts for one run of the game. `run` and `generation` are separate because
// syncAfresh moves `run` on to drop old answers while the check timer has to go on working;
// resetRun moves both.
struct St {
    bool loaded = false;
    Held held;
    Hooks hooks;
    State state = State::none;
    bool busy = false;
    // Read by dump() alone: the recovery code opens the account, so it is left out of dumps until
    // this is set.
    bool codeShown = false;
    int failures = 0;
    int64_t retryAtMs = 0;  // uptime before which no automatic try is made
    eng::TimerId checkTimer = 0;
    unsigned run = 0;            // answers of an earlier sync or run are dropped
    unsigned generation = 0;     // the check timer's run of the game
    std::optional<json> synced;  // loaded from kSyncedFile on first use
    // Callers of syncNow, answered together by finish. Those who ask while a sync is under way
    // join it here instead of starting another.
    std::vector<std::function<void(bool)>> waiting;
};

St& st() {
    static St s;
    return s;
}

int64_t uptimeMs() { return eng::hasEngine() ? eng::engine().clock().uptimeMs() : 0; }
int64_t wallMs() { return eng::hasEngine() ? eng::engine().clock().wallMs() : 0; }

// Empty when there is no documents folder; saveHeld counts that as a failed write.
std::string docPath(const std::string& name) {
    std::string docs = app_context::docsDir();
    return docs.empty() ? std::string() : eng::joinPath(docs, name);
}

// A missing key, or a value that is not a string, reads as empty, so callers need a single empty()
// test for both the file's fields and the server's.
std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Loads the account file on first use, and also hands the session token to the backend wrapper and
// sets the first state. `loaded` is set before reading, so a missing or damaged file is tried once
// per run and leaves an empty Held. Fields are checked one by one: a bad value falls back to its
// default without losing the others.
Held& held() {
    St& s = st();
    if (s.loaded) return s.held;
    s.loaded = true;
    s.held = Held();
    auto raw = ioUtils::readFile(kFileName);
    if (!raw) return s.held;
    json j = json::parse(*raw, nullptr, false);
    if (!j.is_object()) {
        eng::logLine("account: the account file does not decode; a new account will be made");
        return s.held;
    }
    Held& h = s.held;
    h.objectId = text(j, "objectId");
    h.sessionToken = text(j, "sessionToken");
    h.anonId = text(j, "anonId");
    if (auto code = recoveryCode::normalised(text(j, "code"))) h.code = *code;
    // A revision that is negative or no integer becomes 0, as for a new account.
    if (j.contains("revision") && j["revision"].is_number_integer()) h.revision = std::max<int64_t>(0, j["revision"]);
    h.deletePending = j.value("deletePending", json(false)) == json(true);
    if (j.contains("lastSync") && j["lastSync"].is_object()) h.lastSync = j["lastSync"];
    if (!h.sessionToken.empty()) parse_mod_wrapper::setSessionToken(h.sessionToken);
    // An account from an earlier run starts as pending, not synced: nothing in this run has yet
    // shown that the server agrees.
    s.state = h.objectId.empty() ? State::none : State::pending;
    return h;
}

// Goes through held(), so a file not read yet is loaded before it is replaced. Callers change Held
// first and then call this; the file is replaced as a whole.
bool saveHeld() {
    const Held& h = held();
    json j = {{"objectId", h.objectId}, {"sessionToken", h.sessionToken},   {"anonId", h.anonId},    {"code", h.code},
              {"revision", h.revision}, {"deletePending", h.deletePending}, {"lastSync", h.lastSync}};
    std::string path = docPath(kFileName);
    // The session token opens the account: the file is the owner's alone.
    if (path.empty() || !eng::writeFileAtomic(path, j.dump(), 0600)) {
        eng::logLine("account: cannot write the account file");
        return false;
    }
    return true;
}

// A random UUID in its usual 8-4-4-4-12 form. The masks set the version and variant digits and
// keep the other bits: v[1] = 0x12345678 becomes 0x12344678 and prints as "1234-4678", and v[2] =
// 0xFFFFFFFF becomes 0xBFFFFFFF and prints as "bfff-ffff". The text is 36 characters, so it fits
// the buffer with its end mark.
std::string newAnonId() {
    std::random_device rd;
    unsigned v[4] = {rd(), rd(), rd(), rd()};
    v[1] = (v[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    v[2] = (v[2] & 0x3FFFFFFFu) | 0x80000000u;  // variant 1
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%04x%08x", v[0], v[1] >> 16, v[1] & 0xFFFF, v[2] >> 16,
                  v[2] & 0xFFFF, v[3]);
    return buf;
}

// The key under which progress is filed in the record. A missing hook and an empty answer both
// give the default, so snapshot, apply and pendingChanges agree on the same key.
std::string seasonId() {
    const Hooks& h = st().hooks;
    std::string id = h.seasonId ? h.seasonId() : std::string();
    return id.empty() ? kDefaultSeason : id;
}

// This device's progress as a record; a store that cannot be read is left out (and so never
// written over by a merge).
json snapshot() {
    // Three cases for a store: it reads and goes in; it has no file and goes in as an empty table,
    // so the server's values can fill it; or it has a file that does not decode and stays out,
    // which makes apply skip it.
    json season = json::object();
    for (const auto& store : progressMerge::kStores) {
        if (auto table = ioUtils::readObjFromFile(store.name, store.encrypted)) {
            if (auto data = comm_datasaver::fromFileLayout(*table)) season[store.name] = *data;
        } else if (!ioUtils::readFile(store.name)) {
            season[store.name] = json::object();  // not there yet: nothing played
        }
    }
    json progress = json::object();
    for (const char* key : progressMerge::kProgressKeys) {
        json v = app_settings::get(app_settings::Key{key});
        if (v.is_number()) progress[key] = v;
    }
    season[progressMerge::kProgress] = progress;
    json record = {{"seasons", {{seasonId(), season}}}};
    record["ledger"] = st().hooks.ledger ? st().hooks.ledger() : json::array();
    json daily = json::object();
    for (auto key : {app_settings::lastOpenedDay, app_settings::aggregateOpens}) {
        json v = app_settings::get(key);
        if (v.is_number_integer()) daily[std::string(key.stored)] = v;
    }
    // Left out when neither value is set; apply looks for the key before reading it.
    if (!daily.empty()) record["daily"] = daily;
    return record;
}

// Makes this device's stores what the merged record says; only what changed is written.
void apply(const json& merged, const json& local) {
    const std::string sid = seasonId();
    const json season = merged["seasons"].value(sid, json::object());
    const json mine = local["seasons"].value(sid, json::object());
    bool stores = false;
    for (const auto& store : progressMerge::kStores) {
        // A store missing from the local snapshot had a file that could not be read; it is left as
        // it is even if the merged record has data for it.
        if (!mine.contains(store.name) || !season.contains(store.name)) continue;
        if (season[store.name] == mine[store.name]) continue;
        // A merge the store could not read back is damage from the server, never written here.
        if (season[store.name].dump().size() > comm_datasaver::kMaxStoreBytes / 4) {
            eng::logLine(std::string("account: the merged ") + store.name + " is too large; kept as it was");
            continue;
        }
        if (!ioUtils::writeObjToFile(comm_datasaver::toFileLayout(season[store.name]), store.name, store.encrypted))
            eng::logLine(std::string("account: cannot write ") + store.name);
        stores = true;
    }
    // The files were replaced beneath the open stores, so these are reloaded before the hooks
    // below run and look at the new progress.
    if (stores) comm_datasaver::reloadAll();
    const json progress = season.value(progressMerge::kProgress, json::object());
    for (const char* key : progressMerge::kProgressKeys) {
        if (progress.contains(key) && progress[key] != app_settings::get(app_settings::Key{key}))
            app_settings::set(app_settings::Key{key}, progress[key]);
    }
    if (merged.contains("daily"))
        for (auto key : {app_settings::lastOpenedDay, app_settings::aggregateOpens}) {
            json v = merged["daily"].value(std::string(key.stored), json());
            if (v.is_number_integer() && v != app_settings::get(key)) app_settings::set(key, v);
        }
    // The ledger is handed over only when the merge changed it, but `changed` is called after
    // every apply, even one that wrote nothing.
    if (merged["ledger"] != local["ledger"] && st().hooks.adoptLedger) st().hooks.adoptLedger(merged["ledger"]);
    if (st().hooks.changed) st().hooks.changed();
}

// The record both sides last agreed on. The outer optional says whether the file was looked at; a
// null inside means no such record is known, and pendingChanges then reports a change.
json& synced() {
    St& s = st();
    if (!s.synced) {
        s.synced = json();
        if (auto raw = ioUtils::readFile(kSyncedFile)) {
            json j = json::parse(*raw, nullptr, false);
            if (j.is_object()) s.synced = j;
        }
    }
    return *s.synced;
}

// Memory and file change together. Passing null forgets the agreement, as a new or restored
// account needs; the file then holds "null", which synced() reads back as no record.
void rememberSynced(const json& record) {
    synced() = record;
    ioUtils::writeToFile(record.dump(), kSyncedFile);
}

// How many values of this device differ from what the server holds.
int pendingChanges() {
    if (!eng::hasEngine()) return 0;
    const json local = snapshot(), &last = synced();
    // With no agreed record there is nothing to compare, and 1 is enough to make check() start a
    // sync.
    if (!last.is_object()) return 1;
    int n = 0;
    const std::string sid = seasonId();
    const json a = local["seasons"].value(sid, json::object());
    const json b = last.contains("seasons") ? last["seasons"].value(sid, json::object()) : json::object();
    // Counts in one direction: values here that the server lacks or holds differently. Two changed
    // keys in one store and one new ledger entry give 3; a key found only in the agreed record
    // adds nothing, and neither do the daily values.
    for (auto it = a.begin(); it != a.end(); ++it) {
        const json other = b.value(it.key(), json::object());
        if (!it->is_object()) continue;
        for (auto kv = it->begin(); kv != it->end(); ++kv)
            if (!other.contains(kv.key()) || other[kv.key()] != *kv) ++n;
    }
    const json ledger = last.value("ledger", json::array());
    for (const auto& e : local["ledger"])
        if (std::find(ledger.begin(), ledger.end(), e) == ledger.end()) ++n;
    return n;
}

void begin(unsigned run);

// The single end of a sync, good or bad. Each path of a sync has to come here once, or `busy`
// stays set and later calls to syncNow just queue up.
void finish(bool ok, const std::string& result) {
    St& s = st();
    Held& h = held();
    s.busy = false;
    h.lastSync = {{"atMs", wallMs()}, {"result", result}};
    if (ok) {
        s.failures = 0;
        s.retryAtMs = 0;
        s.state = State::synced;
    } else {
        // Backoff: 5 s, 10 s, 20 s … up to ten minutes between automatic tries.
        int64_t delay = kFirstRetryMs << std::min(s.failures, 20);
        // `failures` still holds the count before this one: the first failure waits kFirstRetryMs,
        // the third (failures = 2) four times that, until kMaxRetryMs caps it. Limiting the shift
        // to 20 keeps the product from overflowing after a long time offline.
        s.retryAtMs = uptimeMs() + std::min(delay, kMaxRetryMs);
        ++s.failures;
        // Failed means there is no usable account: none was ever made, or signing in is what went
        // wrong. With an account in place the progress is merely pending.
        s.state = h.objectId.empty() ? State::failed : (s.state == State::creating ? State::failed : State::pending);
        if (result != "offline") eng::logLine("account: sync failed (" + result + "), tried again later");
    }
    saveHeld();
    // Taken out of the state before being called, because a waiter may call syncNow again and add
    // to the list; `busy` is already cleared, so such a call starts a new sync.
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& w : waiting)
        if (w) w(ok);
}

// Why an answer is no success, or empty when it is one; `result` gets the function's result.
std::string judge(bool success, const std::optional<json>& body, const std::optional<parse_mod_wrapper::Details>& d,
                  json* result = nullptr) {
    // The order matters: an error code in the body wins over the HTTP status, so {"code": 209}
    // sent with status 400 gives "error 209" and not "status 400". sessionLost and restore compare
    // these very strings, so their wording must not change on its own.
    if (!success) return "offline";
    if (!body || !body->is_object()) return "garbage (status " + std::to_string(d ? d->status : 0) + ")";
    if (body->contains("code")) {
        const json& c = (*body)["code"];
        return "error " + (c.is_number_integer() ? std::to_string(c.get<int>()) : std::string("?"));
    }
    if (d && d->isError) return "status " + std::to_string(d->status);
    // Asked for by function calls, whose answer sits under "result"; a sign-up passes no pointer
    // and reads its fields from the body itself.
    if (result) {
        auto r = body->find("result");
        if (r == body->end() || !r->is_object()) return "garbage (no result)";
        *result = *r;
    }
    return "";
}

// On a Parse backend, code 209 is an invalid session token. The text is the one judge builds.
bool sessionLost(const std::string& why) { return why == "error 209"; }

using Next = std::function<void()>;

// Makes the account, or signs in again under the anonymous id when the session was lost.
void signUp(unsigned run, Next next) {
    // The id is kept in Held, and finish saves it even when the sign-up fails, so a later try uses
    // the same id and not a second account.
    Held& h = held();
    if (h.anonId.empty()) h.anonId = newAnonId();
    st().state = State::creating;
    json body = {{"authData", {{"anonymous", {{"id", h.anonId}}}}}};
    parse_mod_wrapper::requestAs("", "POST", "/users", body,
                                 [run, next](bool ok, const std::optional<json>& b,
                                             const std::optional<parse_mod_wrapper::Details>& d) {
                                     if (run != st().run) return;
                                     std::string why = judge(ok, b, d);
                                     if (why.empty() &&
                                         (text(*b, "objectId").empty() || text(*b, "sessionToken").empty()))
                                         why = "garbage (no session)";
                                     if (!why.empty()) return finish(false, why);
                                     Held& h = held();
                                     // A revision counts the saves of one account; signing in
                                     // again to the same account keeps it, another account starts
                                     // from 0.
                                     if (h.objectId != text(*b, "objectId")) h.revision = 0;
                                     h.objectId = text(*b, "objectId");
                                     h.sessionToken = text(*b, "sessionToken");
                                     parse_mod_wrapper::setSessionToken(h.sessionToken);
                                     saveHeld();
                                     next();
                                 });
}

// Calls a server function and passes on judge's verdict, with an empty `why` for success. An
// answer from an older run is dropped here, so `done` is not called for it and need not check.
void call(unsigned run, const std::string& function, const json& params,
          std::function<void(const std::string& why, const json& result)> done) {
    parse_mod_wrapper::request("POST", "/functions/" + function, params,
                               [run, done](bool ok, const std::optional<json>& b,
                                           const std::optional<parse_mod_wrapper::Details>& d) {
                                   if (run != st().run) return;
                                   json result;
                                   std::string why = judge(ok, b, d, &result);
                                   done(why, result);
                               });
}

// Forgets the account here, with its code, anonymous id, agreed record and any deletion asked for;
// the game's progress stays. It does not write the account file: deleteNow does so itself, and the
// other callers go on to signUp, where success and failure both save.
void clearAccount() {
    Held& h = held();
    h = Held();
    parse_mod_wrapper::setSessionToken("");
    rememberSynced(json());
    st().state = State::none;
}

void exchange(unsigned run, int staleLeft);

// A sync that starts after the account changed (a restore, a deletion asked for): one under way
// was for the account as it was, so its answers are dropped (its waiters wait for this one).
void syncAfresh(std::function<void(bool)> done) {
    St& s = st();
    // The new number makes the old answers drop out before they reach finish, so `busy` has to be
    // cleared here by hand; otherwise syncNow would queue behind a sync that no longer ends.
    ++s.run;
    s.busy = false;
    syncNow(std::move(done));
}

void deleteNow(unsigned run, Next next) {
    call(run, "accountDelete", json::object(), [next](const std::string& why, const json&) {
        if (!why.empty() && !sessionLost(why)) return finish(false, why);
        // A lost session: the account is gone already, or never reachable again from here.
        clearAccount();
        saveHeld();
        eng::logLine("account: deleted on the server");
        next();
    });
}

// One sync: the account first, then fetch, merge, apply here, save there.
void begin(unsigned run) {
    Held& h = held();
    // A deletion goes before anything else, so no progress is sent to an account about to go. With
    // a session, deleteNow clears the account and comes back to begin, which now finds no flag and
    // no token and signs up afresh. Without a session nothing can be asked of the server, and the
    // account is just forgotten here.
    if (h.deletePending) {
        if (h.sessionToken.empty()) {
            clearAccount();
        } else {
            return deleteNow(run, [run] { begin(run); });
        }
    }
    if (h.sessionToken.empty()) return signUp(run, [run] { exchange(run, kStaleRetries); });
    exchange(run, kStaleRetries);
}

// One round of load, merge, apply and save. `staleLeft` is the number of rounds left counting this
// one: with 3, two refused saves each start a new round and a third ends the sync as "stale
// revision".
void exchange(unsigned run, int staleLeft) {
    call(run, "progressLoad", json::object(), [run, staleLeft](const std::string& why, const json& remote) {
        if (sessionLost(why)) {
            Held& h = held();
            // With an anonymous id the sign-up below leads back to the same account, so the rest
            // of Held is kept.
            h.sessionToken.clear();
            if (h.anonId.empty()) {
                // A restored account signs in only with its code: this device starts anew.
                clearAccount();
            }
            return signUp(run, [run] { exchange(run, kStaleRetries); });
        }
        if (!why.empty()) return finish(false, why);
        const json remoteData = remote.value("data", json());
        // -1 stands for a revision that is missing or no integer, and is refused below together
        // with negative ones. Data may be null, which is an account with nothing saved yet.
        const json::number_integer_t rev = remote.contains("revision") && remote["revision"].is_number_integer()
                                               ? remote["revision"].get<int64_t>()
                                               : -1;
        if (rev < 0 || !(remoteData.is_null() || remoteData.is_object())) return finish(false, "garbage (progress)");
        // Taken after the answer has come, so what was played while waiting is part of the merge.
        const json local = snapshot();
        const json merged = progressMerge::merge(local, remoteData);
        // Applied before the save: if the save fails, this device has the server's progress all
        // the same, and the next sync merges from there.
        apply(merged, local);
        Held& h = held();
        // The server already holds everything the merge gave, so no save is made. Its data goes
        // through merge with null first, so that both sides are compared in the form merge
        // produces.
        if (!remoteData.is_null() && merged == progressMerge::merge(remoteData, json())) {
            h.revision = rev;
            rememberSynced(merged);
            return finish(true, "ok");
        }
        call(run, "progressSave", {{"revision", rev}, {"data", merged}},
             [run, staleLeft, merged](const std::string& why, const json& r) {
                 if (!why.empty()) return finish(false, why);
                 if (r.value("saved", json(false)) != json(true)) {
                     // Another device saved first: fetch its record, merge and save again.
                     if (staleLeft > 1) return exchange(run, staleLeft - 1);
                     return finish(false, "stale revision");
                 }
                 Held& h = held();
                 if (r.contains("revision") && r["revision"].is_number_integer()) h.revision = r["revision"];
                 // The record that was sent, not a new snapshot: what was played during the save
                 // still differs from it and counts as pending.
                 rememberSynced(merged);
                 finish(true, "ok");
             });
    });
}

// The automatic try. It does nothing while a sync runs, before the backend is set up or during the
// backoff; otherwise it syncs for a waiting deletion, a missing session or unsent changes. The
// cheap tests come first because pendingChanges reads the stores from disk.
void check() {
    St& s = st();
    if (s.busy || !parse_mod_wrapper::initialized()) return;
    if (s.retryAtMs && uptimeMs() < s.retryAtMs) return;
    Held& h = held();
    if (h.deletePending || h.sessionToken.empty() || pendingChanges() > 0) syncNow();
}

}  // namespace

const char* stateName(State s) {
    switch (s) {
        case State::none: return "none";
        case State::creating: return "creating";
        case State::synced: return "synced";
        case State::pending: return "pending";
        case State::failed: return "failed";
    }
    return "none";
}

void setHooks(Hooks hooks) { st().hooks = std::move(hooks); }

// Needs the engine and the backend wrapper ready: without them the account file is loaded but no
// timers are set, and start has to be called again. A repeated call replaces the repeating timer.
void start() {
    held();
    St& s = st();
    if (!eng::hasEngine() || !parse_mod_wrapper::initialized()) return;
    if (s.checkTimer) eng::engine().timers().cancel(s.checkTimer);
    const unsigned generation = s.generation;
    s.checkTimer = eng::engine().timers().every(kCheckEveryMs, [generation](int) {
        if (generation == st().generation) check();
    });
    eng::engine().timers().after(kStartDelayMs, [generation] {
        if (generation == st().generation) check();
    });
}

void onResume() {
    // Lifts the wait but keeps the count of failures: if three tries had failed, the next failure
    // still waits eight times kFirstRetryMs.
    st().retryAtMs = 0;
    check();
}

// Joins a sync under way or starts one, without regard to the backoff, which check alone observes.
// With no backend set up, `done` is called with false before this returns.
void syncNow(std::function<void(bool)> done) {
    St& s = st();
    held();
    if (done) s.waiting.push_back(std::move(done));
    if (s.busy) return;
    if (!parse_mod_wrapper::initialized()) return finish(false, "no backend");
    s.busy = true;
    if (s.state == State::synced) s.state = State::pending;
    begin(s.run);
}

bool busy() { return st().busy; }
bool hasSession() { return !held().sessionToken.empty(); }
State state() {
    // Loading the file is what moves the state from none to pending, so it has to happen before
    // the state is read.
    held();
    return st().state;
}
int64_t revision() { return held().revision; }
std::string objectId() { return held().objectId; }

std::optional<std::string> heldCode() {
    const Held& h = held();
    if (h.code.empty()) return std::nullopt;
    return h.code;
}

// Answers at once with a code already held. Otherwise the server is asked, after a sync if there
// is no session yet; that sync's own result is ignored, since the session is what counts and it
// can exist even when the progress exchange failed.
void requestCode(std::function<void(std::optional<std::string>)> done) {
    if (auto code = heldCode()) return done(code);
    unsigned run = st().run;
    auto ask = [run, done] {
        call(run, "recoveryCreate", json::object(), [done](const std::string& why, const json& r) {
            auto code = why.empty() ? recoveryCode::normalised(text(r, "code")) : std::nullopt;
            if (code) {
                held().code = *code;
                saveHeld();
            } else {
                eng::logLine("account: no recovery code (" + (why.empty() ? std::string("garbage") : why) + ")");
            }
            done(code);
        });
    };
    if (!held().sessionToken.empty()) return ask();
    syncNow([ask, done](bool) {
        if (held().sessionToken.empty()) return done(std::nullopt);
        ask();
    });
}

void setCodeShown(bool shown) { st().codeShown = shown; }

// Moves this device to the account a code belongs to. A code that does not normalise is refused
// without asking the server, and Held stays untouched until an answer with both an id and a token
// has come.
void restore(const std::string& typed, std::function<void(Restore)> done) {
    auto code = recoveryCode::normalised(typed);
    if (!code) return done(Restore::wrongCode);
    if (!parse_mod_wrapper::initialized()) return done(Restore::unreachable);
    unsigned run = st().run;
    parse_mod_wrapper::requestAs("", "POST", "/functions/recoveryRestore", {{"code", *code}},
                                 [run, code = *code, done](bool ok, const std::optional<json>& b,
                                                           const std::optional<parse_mod_wrapper::Details>& d) {
                                     if (run != st().run) return;
                                     json r;
                                     std::string why = judge(ok, b, d, &r);
                                     if (why == "error 101") return done(Restore::wrongCode);
                                     if ((d && d->status == 429) || why == "error 100")
                                         return done(Restore::tooManyTries);
                                     if (why.empty() &&
                                         (text(r, "objectId").empty() || text(r, "sessionToken").empty()))
                                         why = "garbage (no session)";
                                     if (!why.empty()) {
                                         eng::logLine("account: restore failed (" + why + ")");
                                         return done(Restore::unreachable);
                                     }
                                     // This device's progress goes with it into the account of the code: the next sync
                                     // merges them.
                                     Held& h = held();
                                     h.objectId = text(r, "objectId");
                                     h.sessionToken = text(r, "sessionToken");
                                     // The anonymous id belonged to the account left behind; kept,
                                     // it would lead a later sign-in back there. The revision and
                                     // a queued deletion were that account's too, and the deletion
                                     // must not fall on the restored one.
                                     h.anonId.clear();
                                     h.code = code;
                                     h.revision = 0;
                                     h.deletePending = false;
                                     parse_mod_wrapper::setSessionToken(h.sessionToken);
                                     // Without an agreed record pendingChanges reports a change,
                                     // so check() tries again later if the sync below fails.
                                     rememberSynced(json());
                                     saveHeld();
                                     eng::logLine("account: restored " + h.objectId);
                                     syncAfresh([done](bool synced) {
                                         done(synced ? Restore::restored : Restore::unreachable);
                                     });
                                 });
}

// The wish is saved before the server is asked, so it outlives a restart and check() repeats it
// until the account is gone. The cleared flag is the sign that the deletion went through, as
// clearAccount resets it.
void deleteData(std::function<void(Deletion)> done) {
    Held& h = held();
    h.deletePending = true;
    saveHeld();
    syncAfresh([done](bool ok) {
        if (done) done(ok && !held().deletePending ? Deletion::deleted : Deletion::queued);
    });
}

bool deletionQueued() { return held().deletePending; }

json dump() {
    const Held& h = held();
    const St& s = st();
    json d = {{"id", h.objectId.empty() ? json() : json(h.objectId)},
              {"code", s.codeShown && !h.code.empty() ? json(recoveryCode::grouped(h.code)) : json()},
              {"state", stateName(s.state)},
              {"revision", h.revision},
              {"lastSync", h.lastSync},
              {"pendingChanges", pendingChanges()},
              {"deletionQueued", h.deletePending},
              {"busy", s.busy}};
    d["retryInMs"] = s.retryAtMs ? std::max<int64_t>(0, s.retryAtMs - uptimeMs()) : 0;
    return d;
}

void resetRun() {
    St& s = st();
    // The timer is the last run's engine's: it goes with that engine, or finds the run changed.
    Hooks hooks = std::move(s.hooks);
    // Carried over and raised instead of starting from 0, so that answers and timers of the last
    // run cannot match the new one. The hooks are kept as well; the rest starts empty, and the
    // next held() reads the account file again.
    unsigned run = s.run + 1, generation = s.generation + 1;
    s = St();
    s.hooks = std::move(hooks);
    s.run = run;
    s.generation = generation;
}

namespace {

// `sync`: sync now and wait for the answer (bounded in real time, as `settle` is).
[[maybe_unused]] const bool registered = (eng::Automation::instance().addStep(
                                              "sync",
                                              [](eng::Engine& e, const std::vector<std::string>& a) -> std::string {
                                                  if (!a.empty()) return "sync takes nothing";
                                                  // Shared with the callback, which can still be
                                                  // waiting in the list after this step has given up.
                                                  auto done = std::make_shared<bool>(false);
                                                  syncNow([done](bool) { *done = true; });
                                                  eng::RealClock real;
                                                  while (!*done && real.uptimeMs() < 30000) {
                                                      // On a virtual clock the game's time stands still
                                                      // and the loop sleeps between looks; on a real one
                                                      // the engine moves on by 10 ms a turn.
                                                      e.advance(e.virtualClock() ? 0 : 10);
                                                      if (e.virtualClock()) e.backend().sleep(2);
                                                  }
                                                  return *done ? "" : "sync: no answer after 30 s";
                                              },
                                              "sync"),
                                          eng::Automation::instance().addDumpField("account", [] { return dump(); }),
                                          true);

}  // namespace

}  // namespace account
