// The local backend as the game and its operator meet it, over REST: the game's keys may create
// and update a prize record but never read one back; the master key sees each record once; the
// config answers what the seed file says; the static folder is served and cannot be written.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include "../support/backend_env.h"
#include "../support/game_player.h"
#include "calendar/date_time.h"
#include "engine/net/http_client.h"

using calendar::DateTime;
using eng::net::Headers;
using eng::net::HttpClient;
using eng::net::Request;
using eng::net::Response;
using nlohmann::json;

namespace {

// Sends HTTP requests to a running backend as the game would, with Key::Rest, and then looks at
// what was really stored with Key::Master. BackendTest::send() builds a request, waits for it and
// returns an Answer; parse() and function() put the Parse paths in front of it. The fields session
// and forwardedFor are state that send() reads, so a test sets them before a call and they hold
// until changed. Records outlive a test, so the tests label their own with marker().
// AccountBackendTest adds accounts with saved progress, and two tests run the game itself against
// the backend.
enum class Key { Rest, Master, WrongRest };

class BackendTest : public ::testing::Test {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();

    // Without a usable backend the test fails with the reason instead of being skipped; a fatal
    // failure here also keeps the test's body from running.
    void SetUp() override { ASSERT_TRUE(env.ok()) << env.why; }

    // A status of 0 means that no answer came. It is below 400, so a test that expects a refusal
    // does not take silence for one.
    struct Answer {
        int status = 0;
        json body;  // null when the body is not JSON
        std::string text;
    };

    // Blocks until the answer is in, so a test can read as a plain sequence of requests. The
    // callback fills locals of this function, which works because waitAll() runs before the
    // return. The request's own limit of 20 s is shorter than the 30 s wait, which leaves a
    // timed-out request the time to report its error.
    Answer send(const std::string& method, const std::string& url, Key key, const std::string& body = "") {
        Request req;
        req.method = method;
        req.url = url;
        req.headers.set("X-Parse-Application-Id", env.appId);
        // The master key and the REST key are alternatives: a request carries one or the other. An
        // x at the end makes the wrong key differ from the right one whatever that is.
        if (key == Key::Master) req.headers.set("X-Parse-Master-Key", env.masterKey);
        else req.headers.set("X-Parse-REST-API-Key", key == Key::Rest ? env.restKey : env.restKey + "x");
        // The session goes along with the right REST key only, so reads with the master key do not
        // depend on which account a test is playing at the moment.
        if (key == Key::Rest && !session.empty()) req.headers.set("X-Parse-Session-Token", session);
        if (!forwardedFor.empty()) req.headers.set("X-Forwarded-For", forwardedFor);
        req.headers.set("Content-Type", "application/json");
        req.headers.set("Accept", "application/json");
        req.body = body;
        req.timeoutMs = 20000;
        Answer answer;
        bool done = false;
        client.send(req, [&](const Response& r) {
            done = true;
            // Expected refusals pass through here too, so ok has to mean that an answer arrived,
            // not that its status was a good one.
            EXPECT_TRUE(r.ok) << method << " " << url << ": " << r.error;
            answer.status = r.status;
            answer.text = r.body;
            answer.body = json::parse(r.body, nullptr, false);
            // A discarded value is turned into null, so that callers can ask is_object() or
            // compare it like other JSON.
            if (answer.body.is_discarded()) answer.body = nullptr;
        });
        client.waitAll(30000);
        EXPECT_TRUE(done) << method << " " << url << " never answered";
        return answer;
    }
    // A null body is sent as no body at all, not as the four letters null.
    Answer parse(const std::string& method, const std::string& path, Key key, const json& body = nullptr) {
        return send(method, env.parseUrl + path, key, body.is_null() ? "" : body.dump());
    }

    // A value no other run of these tests uses, so records of earlier runs never count.
    static std::string marker() {
        std::random_device rd;
        std::ostringstream out;
        out << "test-" << std::chrono::system_clock::now().time_since_epoch().count() << "-" << rd();
        return out.str();
    }

    // The records whose ID is id, read with the master key.
    json recordsWithId(const std::string& id) {
        // Parse takes the condition as JSON in the query string, so it has to be escaped before it
        // can stand in a URL.
        std::string where = json({{"ID", id}}).dump();
        std::string path = "classes/Prize2?where=" + escape(where);
        Answer a = parse("GET", path, Key::Master);
        EXPECT_EQ(a.status, 200) << a.text;
        // A failed read gives an empty list too, but the status check above has then failed the
        // test, so it does not pass for a record that is absent.
        return a.body.is_object() ? a.body.value("results", json::array()) : json::array();
    }

    // Percent-encodes the bytes other than letters, digits and three marks: {"ID":"a"} becomes
    // %7B%22ID%22%3A%22a%22%7D, and the Arabic letter س, two bytes in UTF-8, becomes %D8%B3. The
    // loop variable is unsigned because isalnum() must not be given a negative value and because a
    // negative char would print as more than two digits.
    static std::string escape(const std::string& s) {
        std::string out;
        char buf[4];
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
                out += char(c);
            } else {
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
        return out;
    }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // A new anonymous account's session (the game's keys sign up with no session of their own).
    std::string signUp() {
        // The current session is set aside for this one request and put back, so a test can make a
        // second account without leaving the first.
        std::string keep = std::exchange(session, "");
        Answer a = parse("POST", "users", Key::Rest, {{"authData", {{"anonymous", {{"id", marker()}}}}}});
        session = keep;
        EXPECT_EQ(a.status, 201) << a.text;
        return a.body.is_object() ? a.body.value("sessionToken", "") : "";
    }
    // A Cloud Code function's answer under the current session.
    Answer function(const std::string& name, const json& params = json::object()) {
        // Without parameters an empty object is sent, not an empty body. The value a function
        // returns stands under "result", a refusal's number under "code".
        return parse("POST", "functions/" + name, Key::Rest, params);
    }

    // One client for the fixture: waitAll() then covers several requests sent before it, which the
    // test of two simultaneous saves depends on.
    HttpClient client;
    std::string session;       // sent with the game's keys when set
    std::string forwardedFor;  // as a balancer in front would say
};

TEST_F(BackendTest, GameKeysCreateAndUpdateAPrizeRecordButNeverReadOne) {
    // With an account's session: the record becomes the account's.
    session = signUp();
    ASSERT_FALSE(session.empty());
    // session is overwritten below to play the other callers; this copy is the way back to the
    // account that made the record.
    const std::string owner = session;
    const std::string id = marker();
    json record = {
        {"name", "سارة Smith"}, {"country", "الأردن"}, {"email", "sara@example.com"}, {"insta", "sara_s"}, {"ID", id},
        {"stars", 90}};
    Answer created = parse("POST", "classes/Prize2", Key::Rest, record);
    ASSERT_EQ(created.status, 201) << created.text;
    ASSERT_TRUE(created.body.contains("objectId")) << created.text;
    const std::string objectId = created.body["objectId"];

    // Sends two of the fields only. The comparison at the end shows that the others keep their
    // first values.
    Answer updated = parse("PUT", "classes/Prize2/" + objectId, Key::Rest, {{"stars", 88}, {"country", "مصر"}});
    EXPECT_EQ(updated.status, 200) << updated.text;
    EXPECT_TRUE(updated.body.contains("updatedAt")) << updated.text;

    // Its owner reads it back by its subscriber code.
    Answer mine = parse("GET", "classes/Prize2?where=" + escape(json({{"ID", id}}).dump()), Key::Rest);
    ASSERT_EQ(mine.status, 200) << mine.text;
    ASSERT_EQ(mine.body["results"].size(), 1u) << mine.text;
    EXPECT_EQ(mine.body["results"][0]["objectId"], objectId);
    // A second record of the same code is refused: a lost answer's retry finds this one instead.
    Answer twice = parse("POST", "classes/Prize2", Key::Rest, record);
    // 137 is Parse's code for a duplicate value. value() gives 0 when there is no code, so an
    // accepted second record fails here.
    EXPECT_EQ(twice.body.value("code", 0), 137) << twice.text;

    // Nothing that reads, lists, counts, changes or deletes goes through with the game's keys
    // alone, nor with another account's session.
    const std::string other = signUp();
    // The empty string is the caller with the game's keys and no account.
    for (const std::string& who : {std::string(), other}) {
        session = who;
        // Apart from the status, the operator's view at the end would give away a change that went
        // through: it expects 88 stars, not 1.
        Answer changed = parse("PUT", "classes/Prize2/" + objectId, Key::Rest, {{"stars", 1}});
        EXPECT_GE(changed.status, 400) << changed.text;
        const std::vector<std::pair<std::string, std::string>> refused = {
            {"GET", "classes/Prize2"},
            {"GET", "classes/Prize2/" + objectId},
            {"GET", "classes/Prize2?count=1&limit=0"},
            {"GET", "classes/Prize2?where=" + escape(json({{"ID", id}}).dump())},
            {"DELETE", "classes/Prize2/" + objectId},
            {"GET", "schemas/Prize2"},
            {"PUT", "config"},
        };
        for (const auto& [method, path] : refused) {
            // The one PUT in the list is the config, so the body with params belongs to it; the
            // other requests go without a body.
            Answer a = parse(method, path, Key::Rest, method == "PUT" ? json{{"params", {{"x", 1}}}} : json(nullptr));
            // Another account may list: its list holds none of this account's records.
            const bool listing = !who.empty() && method == "GET" &&
                                 (path == "classes/Prize2" || path.rfind("classes/Prize2?where", 0) == 0);
            // The exception is narrow: the plain list and the where query, for a caller with a
            // session. Reading by object id and counting must be refused to that caller as well.
            if (!listing) EXPECT_GE(a.status, 400) << method << " " << path << ": " << a.text;
            // Searched in the raw text and for listings too, so a record that slips into a list or
            // into an error message is caught even when the status looks right.
            EXPECT_EQ(a.text.find(id), std::string::npos) << method << " " << path << " gave the record away";
            EXPECT_EQ(a.text.find("sara@example.com"), std::string::npos) << method << " " << path;
        }
    }
    session = owner;

    // The operator sees the record once, updated, every field as sent.
    json found = recordsWithId(id);
    ASSERT_EQ(found.size(), 1u) << found.dump();
    // The record as first sent with the two updated fields replaced, which makes the loop below
    // check both the update and what it left alone.
    json expected = record;
    expected["stars"] = 88;
    expected["country"] = "مصر";
    for (auto& [field, value] : expected.items()) EXPECT_EQ(found[0][field], value) << field;
    EXPECT_EQ(found[0]["objectId"], objectId);
}

// Each request breaks a single rule: an unknown field, an unknown class, a wrong key, an account
// with a password. The count at the end confirms that the two refused writes to Prize2 left no
// record behind.
TEST_F(BackendTest, GameKeysCannotAddFieldsOrClassesNorPassWithAWrongKey) {
    const std::string id = marker();
    Answer extraField = parse("POST", "classes/Prize2", Key::Rest, {{"ID", id}, {"secretNote", "x"}});
    EXPECT_GE(extraField.status, 400) << extraField.text;
    Answer newClass = parse("POST", "classes/Scores", Key::Rest, {{"ID", id}});
    EXPECT_GE(newClass.status, 400) << newClass.text;
    Answer wrongKey = parse("POST", "classes/Prize2", Key::WrongRest, {{"ID", id}});
    EXPECT_GE(wrongKey.status, 400) << wrongKey.text;
    Answer user = parse("POST", "users", Key::Rest, {{"username", id}, {"password", "p4ss-word"}});
    EXPECT_GE(user.status, 400) << user.text;
    EXPECT_EQ(recordsWithId(id).size(), 0u);
}

// A record made by hand is held to the rules the game checks before sending, and to the
// season's 90 stars. Lengths are UTF-8 bytes at the low end (an Arabic letter is two) and
// characters at the high end, as the game's fields count them.
TEST_F(BackendTest, ServerRefusesARegistrationTheGameWouldNotSend) {
    session = signUp();
    ASSERT_FALSE(session.empty());
    // Forty letters of two bytes are 80 bytes, so this name passes only where the upper limit
    // counts characters.
    const std::string fortyLetters = [] {
        std::string s;
        for (int i = 0; i < 40; i++) s += "س";
        return s;
    }();
    const json valid = {{"name", "سارة Smith"},
                        {"country", "الأردن"},
                        {"email", "sara@example.com"},
                        {"insta", "sara_s"},
                        {"stars", 90}};
    struct Case {
        const char* what;
        json change;  // fields replaced in the valid record; null removes the field
        bool stored;
    };
    // For the name, six bytes (three Arabic letters) are refused while seven (Sabrina) and eight
    // (four Arabic letters) pass, which puts the lower limit at seven bytes. At the upper end 40
    // letters pass and 41 do not. Each case changes one field of a valid record, so a refusal can
    // be laid to that field.
    const std::vector<Case> cases = {
        {"a name of three Arabic letters (6 bytes)", {{"name", "سار"}}, false},
        {"a name of four Arabic letters", {{"name", "سارة"}}, true},
        {"a name of seven Latin letters", {{"name", "Sabrina"}}, true},
        {"a name of forty letters", {{"name", fortyLetters}}, true},
        {"a name of forty-one letters", {{"name", fortyLetters + "س"}}, false},
        {"a country of two bytes", {{"country", "JO"}}, false},
        {"an e-mail of six bytes", {{"email", "a@b.jo"}}, false},
        {"no e-mail", {{"email", nullptr}}, false},
        {"a name that is a number", {{"name", 1234567}}, false},
        {"no Instagram account", {{"insta", ""}}, true},
        {"91 stars", {{"stars", 91}}, false},
        {"negative stars", {{"stars", -1}}, false},
        {"stars that are not whole", {{"stars", 89.5}}, false},
        {"stars as text", {{"stars", "90"}}, false},
    };
    for (const Case& c : cases) {
        // A fresh code for each case, or the rule against two records of one code would refuse the
        // later ones for the wrong reason.
        const std::string id = marker();
        json record = valid;
        record["ID"] = id;
        for (auto& [field, value] : c.change.items()) {
            // Null removes the field, which is not the same as an empty text: a missing e-mail is
            // refused, an empty Instagram account is accepted.
            if (value.is_null()) record.erase(field);
            else record[field] = value;
        }
        Answer a = parse("POST", "classes/Prize2", Key::Rest, record);
        // Compares two truth values, so one line covers both the accepted and the refused cases.
        // The master key then confirms it: a refusal that had stored the record all the same would
        // fail on the count.
        EXPECT_EQ(a.status == 201, c.stored) << c.what << ": " << a.text;
        EXPECT_EQ(recordsWithId(id).size(), c.stored ? 1u : 0u) << c.what;
    }

    // An update is held to the same rules: the stored record keeps its stars.
    const std::string id = marker();
    json record = valid;
    record["ID"] = id;
    Answer created = parse("POST", "classes/Prize2", Key::Rest, record);
    ASSERT_EQ(created.status, 201) << created.text;
    // Carries the stars alone, so the rule has to hold for a partial update too and not just when
    // a whole record comes in.
    Answer raised = parse("PUT", "classes/Prize2/" + created.body.value("objectId", ""), Key::Rest, {{"stars", 120}});
    EXPECT_GE(raised.status, 400) << raised.text;
    json found = recordsWithId(id);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["stars"], 90);

    // A create sent again with the same subscriber code (its first answer lost) stores nothing twice.
    Answer again = parse("POST", "classes/Prize2", Key::Rest, record);
    EXPECT_GE(again.status, 400) << again.text;
    EXPECT_EQ(again.body.value("code", 0), 137) << again.text;
    EXPECT_EQ(recordsWithId(id).size(), 1u);
}

// A batch is the client's own request: one it gets wrong is answered 4xx, never 500, with every key.
TEST_F(BackendTest, AMalformedBatchIsTheClientsMistake) {
    const std::string id = marker();
    // A create in the form a batch takes, with this test's id in it, so that its running could be
    // traced afterwards.
    const std::string create = R"({"method":"POST","path":"/parse/classes/Prize2","body":{"ID":")" + id + R"("}})";
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"a GET inside", R"({"requests":[{"method":"GET","path":"/parse/classes/Prize2"}]})"},
        {"a lower-case get", R"({"requests":[{"method":"get","path":"/parse/config"}]})"},
        {"no method", R"({"requests":[{"path":"/parse/classes/Prize2","body":{}}]})"},
        {"a path that is no text", R"({"requests":[{"method":"POST","path":5,"body":{}}]})"},
        {"requests not a list", R"({"requests":{"method":"POST"}})"},
        {"a request that is no object", R"({"requests":[7]})"},
        {"no JSON", R"({"requests":[)"},
        // One bad request refuses the whole batch: the good one beside it is not run either.
        {"a GET after a create", R"({"requests":[)" + create + R"(,{"method":"GET","path":"/parse/config"}]})"},
    };
    // The master key lifts permissions, not the form of a request, so the same bad batches must
    // get a 4xx with it as well.
    for (Key key : {Key::Rest, Key::Master}) {
        for (const auto& [what, body] : bad) {
            Answer a = send("POST", env.parseUrl + "batch", key, body);
            EXPECT_GE(a.status, 400) << what << ": " << a.text;
            EXPECT_LT(a.status, 500) << what << ": " << a.text;
            EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << what << ": " << a.text;
        }
    }
    // The create inside the last batch carries this id. Finding no record means it was run with
    // neither key.
    EXPECT_EQ(recordsWithId(id).size(), 0u);
}

TEST_F(BackendTest, ConfigAnswersTheSeedFileWithTheComputedRamadanStart) {
    // The start of Ramadan 1448 as the tool computes it.
    std::string tool = std::string(NASMA_BIN_DIR) + "/nasma-tool ramadan-start 1448";
    std::string start;
    // Standard output of the tool is read through a pipe; pclose() gives its wait status, and 0
    // stands for a normal exit with code 0.
    if (FILE* p = popen(tool.c_str(), "r")) {
        char buf[128];
        while (fgets(buf, sizeof buf, p)) start += buf;
        ASSERT_EQ(pclose(p), 0) << tool;
    }
    ASSERT_FALSE(start.empty());
    start.pop_back();  // the newline
    ASSERT_TRUE(DateTime::parseConfigDate(start)) << start;
    // Ramadan 1448 begins in 2027, a check on the tool's answer that does not depend on the
    // backend.
    EXPECT_NE(start.find("2027"), std::string::npos) << start;

    json seed = json::parse(slurp(std::string(NASMA_SOURCE_DIR) + "/backend/seed-config.json"));
    ASSERT_TRUE(seed.is_object());
    // Walks objects and arrays down to their strings and replaces the placeholders in them, as the
    // backend is expected to have done with the same seed file. It is a std::function because a
    // lambda has no name to call itself by. Each placeholder is replaced until none is left in the
    // string, so a replacement must not contain its own placeholder.
    std::function<void(json&)> fill = [&](json& v) {
        if (v.is_string()) {
            std::string s = v;
            for (auto [from, to] :
                 {std::pair<std::string, std::string>{"${STATIC_URL}", env.staticUrl}, {"${RAMADAN_START}", start}})
                for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
            v = s;
        } else if (v.is_structured()) {
            for (auto& item : v) fill(item);
        }
    };
    fill(seed);

    Answer config = parse("GET", "config", Key::Rest);
    ASSERT_EQ(config.status, 200) << config.text;
    ASSERT_TRUE(config.body.contains("params")) << config.text;
    // Whole objects are compared, so a parameter that is missing, added or changed on either side
    // fails.
    EXPECT_EQ(config.body["params"], seed);
    EXPECT_EQ(config.body["params"]["ramadanStart"], start);
    EXPECT_EQ(config.text.find("${"), std::string::npos) << "a placeholder was left: " << config.text;
    // Looked for in the raw text, so it is found wherever in the answer it might stand.
    EXPECT_EQ(config.text.find(env.masterKey), std::string::npos) << "the master key reached the game";
}

TEST_F(BackendTest, FirebaseFetchAnswersTheSameConfigAsParse) {
    Answer config = parse("GET", "config", Key::Rest);
    ASSERT_EQ(config.status, 200) << config.text;
    json fetchRequest = {{"appInstanceId", "0123456789abcdef0123456789abcdef"},
                         {"appId", "1:000000000000:ios:0000000000000000"},
                         {"appVersion", "2.1"},
                         {"sdkVersion", "nasma-rest-1"}};
    // Goes through send() and not parse(), since the Firebase address is a full one of its own and
    // not a path under the Parse address.
    Answer fetched = send("POST", env.firebaseUrl, Key::Rest, fetchRequest.dump());
    ASSERT_EQ(fetched.status, 200) << fetched.text;
    EXPECT_EQ(fetched.body["state"], "UPDATE");
    ASSERT_TRUE(fetched.body["entries"].is_object()) << fetched.text;
    // Every entry a text that reads back as the Parse value.
    json back = json::object();
    // The values travel as JSON inside a string: true arrives as the text true, a text arrives
    // with its quotation marks. Parsing each one again restores the type, so the result can be
    // compared with Parse's params directly.
    for (auto& [k, v] : fetched.body["entries"].items()) {
        ASSERT_TRUE(v.is_string()) << k;
        back[k] = json::parse(v.get<std::string>());
    }
    EXPECT_EQ(back, config.body["params"]);
    EXPECT_EQ(fetched.text.find(env.masterKey), std::string::npos);

    // Four requests with a broken body, which are the sender's mistake (400), and a sound one to a
    // namespace that does not exist (404). The address of the last is made by replacing what
    // follows the final slash.
    struct Case {
        const char* what;
        std::string url, body;
        int status;
    } bad[] = {
        {"no instance id", env.firebaseUrl, R"({"appId": "1:0:ios:0"})", 400},
        {"no app id", env.firebaseUrl, R"({"appInstanceId": "x"})", 400},
        {"not JSON", env.firebaseUrl, "{", 400},
        {"ids of the wrong type", env.firebaseUrl, R"({"appInstanceId": 1, "appId": ["x"]})", 400},
        {"another namespace", env.firebaseUrl.substr(0, env.firebaseUrl.rfind('/')) + "/other:fetch",
         fetchRequest.dump(), 404},
    };
    for (const Case& c : bad) {
        Answer a = send("POST", c.url, Key::Rest, c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text;
        // ramadanStart is one of the config's parameters; its absence shows that no refusal
        // carries the config along.
        EXPECT_EQ(a.text.find("ramadanStart"), std::string::npos) << c.what;
    }
}

TEST_F(BackendTest, IosProfileReadsTheStartThroughFirebase) {
    // Inside 1449 by the calendar; the backend's seeded start (1448) says day 355 instead, so the
    // day tells which of the two the game counted from.
    testsupport::Player player;
    std::string args = "--device iphone8 --device-time \"2028-01-28 12:00:00\" --firebase-url " + env.firebaseUrl +
                       " --parse-url " + env.parseUrl + " --parse-app-id " + env.appId;
    // The same device and time without a backend is the baseline: day 1 by the calendar alone. It
    // runs first, before a fetched config could be in the player's folder.
    auto offline = player.play("--device iphone8 --device-time \"2028-01-28 12:00:00\"", "wait 3000\n");
    ASSERT_TRUE(offline.count("end"));
    EXPECT_EQ(offline["end"]["clock"]["ramadanDay"], 1);
    // The key goes through the environment instead of the argument list and is removed right after
    // the run, so that programs started later do not inherit it.
    setenv("NASMA_PARSE_REST_KEY", env.restKey.c_str(), 1);
    auto online = player.play(args, "wait 3000\nsettle 10000\n");
    unsetenv("NASMA_PARSE_REST_KEY");
    ASSERT_TRUE(online.count("end"));
    json& d = online["end"];
    EXPECT_EQ(d["device"], "iphone8");
    EXPECT_EQ(d["remote"]["firebase"]["lastFetch"], "ok") << d["remote"];
    EXPECT_GT(d["remote"]["firebase"]["keys"], 0);
    // The start itself is day 1, so day 355 lies 354 days after it: counted back from 28 January
    // 2028 that is 8 February 2027, the seeded start of 1448.
    EXPECT_EQ(d["clock"]["ramadanDay"], 355);
}

TEST_F(BackendTest, TheSeededSecondSeasonDownloadsAndPlaysInItsRamadanWithTheFirstSeasonsProgressKept) {
    namespace fs = std::filesystem;
    const fs::path fixture = fs::path(NASMA_SOURCE_DIR) / "tests/fixtures/progress-1448";
    // Through Firebase's fetch (iOS) and through Parse (Android without Play services).
    for (const char* device : {"--device iphone8", "--device android --play-services 0"}) {
        SCOPED_TRACE(device);
        testsupport::Player player;
        // The fixture's files are in place before the first start, so the game opens as one that
        // has already played the season of 1448.
        for (const auto& f : fs::directory_iterator(fixture))
            fs::copy_file(f.path(), player.docs() / f.path().filename());
        // 30 January 2028 is inside Ramadan 1449, whose first day is the 28th by the test above.
        std::string args = std::string(device) + " --device-time \"2028-01-30 12:00:00\" --firebase-url " +
                           env.firebaseUrl + " --parse-url " + env.parseUrl + " --parse-app-id " + env.appId;
        setenv("NASMA_PARSE_REST_KEY", env.restKey.c_str(), 1);
        // Two runs are needed, in this order and on the same folder: the first fetches and
        // verifies 1449 while 1448 stays active, and the second starts with 1449 active.
        auto first = player.play(args, "wait 3000\nsettle 20000\n");
        auto second = player.play(args, "wait 3000\nsettle 10000\n");
        unsetenv("NASMA_PARSE_REST_KEY");
        ASSERT_TRUE(first.count("end") && second.count("end"));
        EXPECT_EQ(first["end"]["season"]["verified"], "1449") << first["end"]["season"];
        EXPECT_EQ(first["end"]["season"]["active"], "1448");
        EXPECT_EQ(second["end"]["season"]["active"], "1449") << second["end"]["season"];
        // Compared byte for byte with the fixture, so rewriting the first season's progress in
        // another form would fail as well as losing it.
        for (const char* name :
             {"level_stars", "level_mapper", "puzzles_stats_file", "clues_stats_file", "clueHints_Stat"})
            EXPECT_EQ(slurp((player.docs() / name).string()), slurp((fixture / name).string())) << name;
    }
}

TEST_F(BackendTest, KeysAreReadableByTheirOwnerOnly) {
    const std::string envFile = std::getenv("NASMA_BACKEND_ENV");
    // The folder of the env file, which is where the keys file lies too.
    const std::string dir = envFile.substr(0, envFile.rfind('/'));
    for (const std::string name : {"env", "keys"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0) << name;
        // 077 picks out the rights of group and others: mode 0600 leaves 0 and passes, 0640 leaves
        // 040 and fails. The owner's own rights are not judged.
        EXPECT_EQ(st.st_mode & 077, 0u) << name << " is open to others: " << std::oct << (st.st_mode & 0777);
    }
}

TEST_F(BackendTest, StaticFolderIsServedReadOnly) {
    Answer readme = send("GET", env.staticUrl + "README.md", Key::Rest);
    EXPECT_EQ(readme.status, 200);
    // Compared with the copy in the source folder, so the answer must be that very file and not
    // just some page with status 200.
    EXPECT_EQ(readme.text, slurp(std::string(NASMA_SOURCE_DIR) + "/backend/static/README.md"));
    // Three attempts to write and three to climb out of the folder, the latter with plain dots,
    // with encoded dots and with the slash encoded too. A server that decodes the path after
    // checking it would let the encoded ones through.
    for (const auto& [method, path] :
         std::vector<std::pair<std::string, std::string>>{{"PUT", "README.md"},
                                                          {"POST", "README.md"},
                                                          {"DELETE", "README.md"},
                                                          {"GET", "../index.js"},
                                                          {"GET", "%2e%2e/index.js"},
                                                          {"GET", "%2e%2e%2fseed-config.json"}}) {
        Answer a = send(method, env.staticUrl + path, Key::Rest, method == "GET" ? "" : "overwritten");
        EXPECT_GE(a.status, 400) << method << " " << path;
    }
    // A write that was refused in its status but carried out all the same would show here as the
    // text "overwritten".
    EXPECT_EQ(send("GET", env.staticUrl + "README.md", Key::Rest).text, readme.text);
}

}  // namespace

namespace {

// Adds accounts with saved progress to the requests of BackendTest. The saved data holds a mark,
// by which the master key can find an account's record from outside the account.
class AccountBackendTest : public BackendTest {
protected:
    // An account with a saved record (revision 1) of a marker of its own.
    struct Account {
        std::string session, mark;
    };
    // Leaves session set to the new account, so after two calls the second one is current. A test
    // that goes on as the first has to set session back.
    Account withProgress() {
        Account a{signUp(), marker()};
        session = a.session;
        // Revision 0 says that the account has no record yet; the server stores the first one as
        // revision 1.
        Answer saved = function("progressSave", {{"revision", 0}, {"data", {{"mark", a.mark}}}});
        EXPECT_EQ(saved.body["result"], json({{"saved", true}, {"revision", 1}})) << saved.text;
        return a;
    }
    json progressRecords(const std::string& mark) {
        // The dotted name reaches into the stored object, so the search is for the mark inside
        // data.
        Answer a = parse("GET", "classes/Progress?where=" + escape(json({{"data.mark", mark}}).dump()), Key::Master);
        return a.body.value("results", json::array());
    }
};

}  // namespace

// The anonymous sign-up has to stand alone: the same request with a password or an e-mail beside
// it is refused, as is another provider. Each id is a new marker, so an existing account cannot be
// met by chance.
TEST_F(AccountBackendTest, OnlyAnonymousAccountsAreMadeWithTheGameKeys) {
    struct Case {
        const char* what;
        json body;
        bool made;
    } cases[] = {
        {"anonymous", {{"authData", {{"anonymous", {{"id", marker()}}}}}}, true},
        {"a password", {{"username", marker()}, {"password", "p4ss-word"}}, false},
        {"anonymous with a password", {{"authData", {{"anonymous", {{"id", marker()}}}}}, {"password", "p4ss"}}, false},
        {"anonymous with an email",
         {{"authData", {{"anonymous", {{"id", marker()}}}}}, {"email", "a@example.com"}},
         false},
        {"another provider", {{"authData", {{"facebook", {{"id", "1"}, {"access_token", "x"}}}}}}, false},
    };
    for (const Case& c : cases) {
        Answer a = parse("POST", "users", Key::Rest, c.body);
        EXPECT_EQ(a.status == 201, c.made) << c.what << ": " << a.text;
    }
    // An account is neither read nor changed by the game, not even its own.
    Answer me = parse("POST", "users", Key::Rest, {{"authData", {{"anonymous", {{"id", marker()}}}}}});
    ASSERT_EQ(me.status, 201) << me.text;
    // From here on the requests come from the account itself, the caller with the best claim to
    // read or change it.
    session = me.body["sessionToken"];
    const std::string path = "users/" + me.body["objectId"].get<std::string>();
    EXPECT_GE(parse("PUT", path, Key::Rest, {{"username", "x"}}).status, 400);
    EXPECT_GE(parse("GET", "users", Key::Rest).status, 400);
}

TEST_F(AccountBackendTest, NobodyButTheOwnerReachesAProgressRecord) {
    Account owner = withProgress();
    json records = progressRecords(owner.mark);
    ASSERT_EQ(records.size(), 1u);
    // Taken with the master key, so the tries below aim at a record that exists; a refusal then
    // cannot be a mere wrong id.
    const std::string objectId = records[0]["objectId"];
    EXPECT_EQ(records[0]["ACL"].size(), 1u) << records[0]["ACL"].dump();  // the owner alone

    const std::string other = signUp();
    struct Try {
        const char* method;
        std::string path;
        json body;
    } tries[] = {
        {"GET", "classes/Progress", nullptr},
        {"GET", "classes/Progress/" + objectId, nullptr},
        {"GET", "classes/Progress?count=1&limit=0", nullptr},
        {"GET", "classes/Progress?where=" + escape(json({{"data.mark", owner.mark}}).dump()), nullptr},
        {"PUT", "classes/Progress/" + objectId, {{"revision", 99}}},
        {"DELETE", "classes/Progress/" + objectId, nullptr},
        {"POST", "classes/Progress", {{"revision", 1}, {"data", {{"mark", "forged"}}}}},
        {"GET", "classes/Recovery", nullptr},
    };
    // Even the owner is turned away here: the class itself is closed to the game's keys, and an
    // account reaches its record through progressLoad and progressSave. The owner's session
    // therefore runs through the same list as the others.
    for (const std::string& who : {std::string(), other, owner.session}) {
        session = who;
        for (const Try& t : tries) {
            Answer a = parse(t.method, t.path, Key::Rest, t.body);
            EXPECT_GE(a.status, 400) << (who.empty()    ? "public keys"
                                         : who == other ? "another account"
                                                        : "owner")
                                     << ": " << t.method << " " << t.path << ": " << a.text;
            EXPECT_EQ(a.text.find(owner.mark), std::string::npos) << t.method << " " << t.path;
        }
    }
    // Another account's functions see its own record only; the public keys none.
    session = other;
    Answer load = function("progressLoad");
    // Revision 0 with null data is the answer for an account without a record, and the revision to
    // send with its first save.
    EXPECT_EQ(load.body["result"], json({{"revision", 0}, {"data", nullptr}})) << load.text;
    session = "";
    EXPECT_GE(function("progressLoad").status, 400);
    EXPECT_GE(function("progressSave", {{"revision", 1}, {"data", {{"x", 1}}}}).status, 400);
    session = owner.session;
    Answer mine = function("progressLoad");
    EXPECT_EQ(mine.body["result"]["data"]["mark"], owner.mark) << mine.text;
    // Still at revision 1: the attempt to set it to 99 and the save without an account left no
    // trace.
    EXPECT_EQ(progressRecords(owner.mark)[0]["revision"], 1);
}

TEST_F(AccountBackendTest, OfTwoSavesOfOneRevisionSentAtOnceOnlyOnePasses) {
    Account a = withProgress();
    for (int round = 0; round < 5; ++round) {
        // Both requests are on the wire before either answers.
        const int from = 1 + round;
        // Sized before the requests go out, and each callback writes to its own slot, whichever
        // answer comes first.
        std::vector<Answer> answers(2);
        for (int i = 0; i < 2; ++i) {
            // Built by hand because send() waits for its answer, which would put the two saves one
            // after the other.
            Request req;
            req.method = "POST";
            req.url = env.parseUrl + "functions/progressSave";
            req.headers.set("X-Parse-Application-Id", env.appId);
            req.headers.set("X-Parse-REST-API-Key", env.restKey);
            req.headers.set("X-Parse-Session-Token", a.session);
            req.headers.set("Content-Type", "application/json");
            req.body = json({{"revision", from}, {"data", {{"mark", a.mark}, {"by", i}}}}).dump();
            req.timeoutMs = 20000;
            client.send(req, [&answers, i](const Response& r) {
                answers[size_t(i)].status = r.status;
                answers[size_t(i)].body = json::parse(r.body, nullptr, false);
            });
        }
        client.waitAll(30000);
        int saved = 0;
        for (auto& ans : answers) {
            // Losing the race is a normal answer with status 200 and saved false, not an error, so
            // the game can read the newer revision from it.
            ASSERT_EQ(ans.status, 200) << ans.body.dump();
            if (ans.body["result"]["saved"] == true) ++saved;
            else EXPECT_EQ(ans.body["result"]["revision"], from + 1) << "the loser learns the newer revision";
        }
        // In round 0 both saves name revision 1: one passes and makes it 2, and the other is told
        // 2. Round 1 starts from there.
        EXPECT_EQ(saved, 1) << "round " << round;
    }
    session = a.session;
    // Revision 1 from withProgress() plus one for each of the five rounds. A round in which both
    // saves had counted would end higher.
    EXPECT_EQ(function("progressLoad").body["result"]["revision"], 6);
    // A save of an old revision never overwrites the newer record.
    Answer stale = function("progressSave", {{"revision", 2}, {"data", {{"mark", "old"}}}});
    EXPECT_EQ(stale.body["result"], json({{"saved", false}, {"revision", 6}})) << stale.text;
    EXPECT_EQ(function("progressLoad").body["result"]["data"]["mark"], a.mark);
}

TEST_F(AccountBackendTest, ARecoveryCodeRestoresItsAccountAndTheServerKeepsOnlyAHash) {
    Account a = withProgress();
    Answer made = function("recoveryCreate");
    ASSERT_EQ(made.status, 200) << made.text;
    const std::string code = made.body["result"]["code"];
    // The first six characters are the lookup id and the other 18 the secret; the slices below
    // depend on this length.
    ASSERT_EQ(code.size(), 24u);
    // The server has the lookup id and a salted hash: the secret is nowhere in its record.
    Answer stored = parse("GET", "classes/Recovery?where=" + escape(json({{"lookup", code.substr(0, 6)}}).dump()),
                          Key::Master);
    ASSERT_EQ(stored.body["results"].size(), 1u) << stored.text;
    EXPECT_EQ(stored.text.find(code.substr(6)), std::string::npos) << "the secret is stored";
    // An empty ACL grants nobody access, which leaves the record to the master key.
    EXPECT_EQ(stored.body["results"][0]["ACL"], json::object());

    session = "";
    // Restoring happens without a session, as on a device that has no account yet. The dash after
    // the fourth character stands for the way a player may type the code; it must not matter.
    Answer restored = function("recoveryRestore", {{"code", code.substr(0, 4) + "-" + code.substr(4)}});
    ASSERT_EQ(restored.status, 200) << restored.text;
    session = restored.body["result"]["sessionToken"];
    EXPECT_EQ(function("progressLoad").body["result"]["data"]["mark"], a.mark);

    // A wrong secret, a wrong lookup id, garbage: the same refusal.
    session = "";
    std::string wrongSecret = code;
    // Changes the last character to one that surely differs: an A becomes B, anything else becomes
    // A.
    wrongSecret.back() = wrongSecret.back() == 'A' ? 'B' : 'A';
    for (const json& typed : {json(wrongSecret), json("2222" + code.substr(4)), json("x"), json(42), json(nullptr)}) {
        Answer a2 = function("recoveryRestore", {{"code", typed}});
        // The same code for a wrong secret, a wrong lookup id and a value that is no text, so the
        // answer does not tell which part was wrong.
        EXPECT_EQ(a2.body.value("code", 0), 101) << typed.dump() << ": " << a2.text;
        EXPECT_FALSE(a2.text.find("sessionToken") != std::string::npos) << typed.dump();
    }
    // A new code replaces the old one.
    session = a.session;
    Answer again = function("recoveryCreate");
    ASSERT_EQ(again.status, 200);
    session = "";
    EXPECT_EQ(function("recoveryRestore", {{"code", code}}).body.value("code", 0), 101);
}

TEST_F(AccountBackendTest, TheEleventhTryInAMinuteFromOneAddressIsRefused) {
    // An address of its own, as the balancer says it, so no other test's tries count here.
    forwardedFor = "203.0.113." + std::to_string(1 + std::random_device()() % 250);
    // The ten tries are answered like wrong codes elsewhere. The eleventh sends the same text, so
    // its 429 can come only from the count.
    for (int i = 1; i <= 10; ++i) {
        Answer a = function("recoveryRestore", {{"code", "2222-2222-2222-2222-2222-2222"}});
        EXPECT_EQ(a.body.value("code", 0), 101) << "try " << i << ": " << a.text;
    }
    Answer eleventh = function("recoveryRestore", {{"code", "2222-2222-2222-2222-2222-2222"}});
    EXPECT_EQ(eleventh.status, 429) << eleventh.text;
    // Another address is not slowed by it.
    forwardedFor = "198.51.100.7";
    // Code 101 means that the try was judged as a code, not held back by the limit the first
    // address has reached.
    EXPECT_EQ(function("recoveryRestore", {{"code", "x"}}).body.value("code", 0), 101);
}

// Two accounts get the same set of things, a progress record, a prize record and a recovery code,
// and one of them is deleted. The other shows that the deletion keeps to its own account.
TEST_F(AccountBackendTest, DeletingAnAccountTakesEverythingOfItAndNothingElse) {
    Account a = withProgress();
    Account b = withProgress();
    const std::string idA = marker(), idB = marker();
    // Switches session to the account whose records are being made, so that each prize record
    // belongs to its own account.
    for (auto [who, id] : {std::pair{a.session, idA}, {b.session, idB}}) {
        session = who;
        const json record = {{"ID", id}, {"name", "سارة Smith"}, {"country", "الأردن"}, {"email", "s@example.com"}, {"stars", 0}};
        ASSERT_EQ(parse("POST", "classes/Prize2", Key::Rest, record).status, 201);
        ASSERT_EQ(function("recoveryCreate").status, 200);
    }
    // The loop ended as the second account; without this line the wrong one would be deleted.
    session = a.session;
    Answer gone = function("accountDelete");
    ASSERT_EQ(gone.status, 200) << gone.text;
    // Read with the master key, which sees records whoever owns them, so an empty result means
    // deleted and not just hidden.
    EXPECT_EQ(progressRecords(a.mark).size(), 0u);
    EXPECT_EQ(recordsWithId(idA).size(), 0u);
    EXPECT_GE(function("progressLoad").status, 400) << "the session went with the account";
    // The other account keeps all of its own.
    EXPECT_EQ(progressRecords(b.mark).size(), 1u);
    EXPECT_EQ(recordsWithId(idB).size(), 1u);
    // Beyond the stored records, the other account's session must still work, which the load below
    // shows.
    session = b.session;
    EXPECT_EQ(function("progressLoad").body["result"]["data"]["mark"], b.mark);
}
