/*
 * Creates and updates the player's prize-draw record on the server. create makes sure an account
 * sync has been tried, then sends the record; a duplicate answer leads to a search for the
 * account's own record with that code. If one is found it is updated, otherwise a new code is
 * drawn and the record is sent once more. Each step either calls `done` or starts a request that
 * carries it along, and createdId and updated read the answer that `done` receives.
 */
#include "prize/prizeBackend.h"
#include <cctype>
#include <cstdio>
#include "account/account.h"
#include "engine/core/log.h"
#include "prize/prizeRules.h"

namespace prizeBackend {

namespace {

// Parse's answer to a second record with a subscriber code the database already holds.
constexpr int kDuplicateValue = 137;

// A request can succeed and still bring a refusal in its body, so the details and an "error" key
// are checked as well.
bool answered(bool success, const std::optional<nlohmann::json>& answer, const std::optional<Details>& details) {
    if (!success || (details && details->isError)) return false;
    return answer && answer->is_object() && !answer->contains("error");
}

// Percent-encodes all bytes but letters, digits and -_.~ so that the JSON condition survives in a
// URL: "{" becomes "%7B" and a space "%20". The unsigned type keeps bytes above 127 valid for
// isalnum and two digits wide, which is what the buffer of three characters and a terminator has
// room for.
std::string queryEscaped(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// send and findAndUpdate call each other; `renewed` ends the cycle, as it is true once a new code
// has been drawn.
void send(const nlohmann::json& record, Result done, bool renewed);

// The account's own record of this subscriber code (its ACL lets only the account find it),
// updated with the record: a creation whose answer was lost is never stored twice. A code that
// is another player's is drawn anew, once.
void findAndUpdate(const nlohmann::json& record, Result done, bool renewed) {
    // The record must be an object with an "ID", because reading a missing key of a const json is
    // undefined; send checks this before calling.
    const std::string where = nlohmann::json{{"ID", record["ID"]}}.dump();
    parse_mod_wrapper::request(
        "GET", "/classes/" + std::string(kClassName) + "?limit=1&where=" + queryEscaped(where), nullptr,
        [record, done, renewed](bool ok, const std::optional<nlohmann::json>& a, const std::optional<Details>& d) {
            std::string id;
            if (answered(ok, a, d) && a->contains("results") && (*a)["results"].is_array() &&
                !(*a)["results"].empty() && (*a)["results"][0].is_object())
                id = (*a)["results"][0].value("objectId", "");
            // No id has two meanings. After a failed search nothing is known about the code's
            // owner, so the failure is passed on and the code stays; only a proper answer without
            // a usable record leads to a new code.
            if (id.empty()) {
                if (!answered(ok, a, d) || renewed) return done(ok, a, d);
                eng::logLine("prize: the subscriber code is another player's; drawing a new one");
                nlohmann::json again = record;
                again["ID"] = prizeRules::renewSubscriberCode();
                prizeRules::storeRecord(again);
                return send(again, done, true);
            }
            update(id, record,
                   [id, done](bool ok, const std::optional<nlohmann::json>& a, const std::optional<Details>& d) {
                       if (!updated(ok, a, d)) return done(ok, a, d);
                       // The id found by the search is put into the answer, so createdId can read
                       // it just as after a creation.
                       done(ok, nlohmann::json{{"objectId", id}, {"updatedAt", a->value("updatedAt", "")}}, d);
                   });
        });
}

void send(const nlohmann::json& record, Result done, bool renewed) {
    parse_mod_wrapper::sendObject(kClassName, record,
                                  [record, done, renewed](bool ok, const std::optional<nlohmann::json>& a,
                                                          const std::optional<Details>& d) {
                                      // Checked before the answer is passed on, since the
                                      // duplicate code arrives in the body of a request reported
                                      // as successful. An answer without "code" yields null, which
                                      // never equals the number.
                                      if (ok && a && a->is_object() &&
                                          a->value("code", nlohmann::json()) == kDuplicateValue && record.is_object() &&
                                          record.contains("ID"))
                                          return findAndUpdate(record, done, renewed);
                                      done(ok, a, d);
                                  });
}

}  // namespace

void create(const nlohmann::json& record, Result done) {
    // A registration is the account's: without one yet, it is made first.
    if (account::hasSession()) return send(record, done, false);
    // The sync's result is ignored: the record is sent either way, and `done` learns the outcome
    // from that request.
    account::syncNow([record, done](bool) { send(record, done, false); });
}

void update(const std::string& objectId, const nlohmann::json& record, Result done) {
    parse_mod_wrapper::updateObject(kClassName, objectId, record, std::move(done));
}

// Gives the id only for a non-empty string: {"objectId": "x1"} yields "x1", while a missing, empty
// or non-string id yields nothing even if the request succeeded.
std::optional<std::string> createdId(bool success, const std::optional<nlohmann::json>& answer,
                                     const std::optional<Details>& details) {
    if (!answered(success, answer, details)) return std::nullopt;
    auto it = answer->find("objectId");
    if (it == answer->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

bool updated(bool success, const std::optional<nlohmann::json>& answer, const std::optional<Details>& details) {
    return answered(success, answer, details);
}

}  // namespace prizeBackend
