// The local backend as the game and its operator meet it, over REST: the game's keys may create
// and update a prize record but never read one back; the master key sees each record once; the
// config answers what the seed file says; the static folder is served and cannot be written.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <functional>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include "../support/backend_env.h"
#include "calendar/date_time.h"
#include "engine/net/http_client.h"

using calendar::DateTime;
using eng::net::Headers;
using eng::net::HttpClient;
using eng::net::Request;
using eng::net::Response;
using nlohmann::json;

namespace {

enum class Key { Rest, Master, WrongRest };

class BackendTest : public ::testing::Test {
protected:
    testsupport::BackendEnv env = testsupport::loadBackendEnv();

    void SetUp() override { ASSERT_TRUE(env.ok()) << env.why; }

    struct Answer {
        int status = 0;
        json body;  // null when the body is not JSON
        std::string text;
    };

    Answer send(const std::string& method, const std::string& url, Key key, const std::string& body = "") {
        Request req;
        req.method = method;
        req.url = url;
        req.headers.set("X-Parse-Application-Id", env.appId);
        if (key == Key::Master) req.headers.set("X-Parse-Master-Key", env.masterKey);
        else req.headers.set("X-Parse-REST-API-Key", key == Key::Rest ? env.restKey : env.restKey + "x");
        req.headers.set("Content-Type", "application/json");
        req.headers.set("Accept", "application/json");
        req.body = body;
        req.timeoutMs = 20000;
        Answer answer;
        bool done = false;
        client.send(req, [&](const Response& r) {
            done = true;
            EXPECT_TRUE(r.ok) << method << " " << url << ": " << r.error;
            answer.status = r.status;
            answer.text = r.body;
            answer.body = json::parse(r.body, nullptr, false);
            if (answer.body.is_discarded()) answer.body = nullptr;
        });
        client.waitAll(30000);
        EXPECT_TRUE(done) << method << " " << url << " never answered";
        return answer;
    }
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
        std::string where = json({{"ID", id}}).dump();
        std::string path = "classes/Prize2?where=" + escape(where);
        Answer a = parse("GET", path, Key::Master);
        EXPECT_EQ(a.status, 200) << a.text;
        return a.body.is_object() ? a.body.value("results", json::array()) : json::array();
    }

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

    HttpClient client;
};

TEST_F(BackendTest, GameKeysCreateAndUpdateAPrizeRecordButNeverReadOne) {
    const std::string id = marker();
    json record = {
        {"name", "سارة Smith"}, {"country", "الأردن"}, {"email", "sara@example.com"}, {"insta", "sara_s"}, {"ID", id},
        {"stars", 90}};
    Answer created = parse("POST", "classes/Prize2", Key::Rest, record);
    ASSERT_EQ(created.status, 201) << created.text;
    ASSERT_TRUE(created.body.contains("objectId")) << created.text;
    const std::string objectId = created.body["objectId"];

    Answer updated = parse("PUT", "classes/Prize2/" + objectId, Key::Rest, {{"stars", 95}, {"country", "مصر"}});
    EXPECT_EQ(updated.status, 200) << updated.text;
    EXPECT_TRUE(updated.body.contains("updatedAt")) << updated.text;

    // Nothing that reads, lists, counts or deletes goes through with the game's keys.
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
        Answer a = parse(method, path, Key::Rest, method == "PUT" ? json{{"params", {{"x", 1}}}} : json(nullptr));
        EXPECT_GE(a.status, 400) << method << " " << path << ": " << a.text;
        EXPECT_EQ(a.text.find(id), std::string::npos) << method << " " << path << " gave the record away";
        EXPECT_EQ(a.text.find("sara@example.com"), std::string::npos) << method << " " << path;
    }

    // The operator sees the record once, updated, every field as sent.
    json found = recordsWithId(id);
    ASSERT_EQ(found.size(), 1u) << found.dump();
    json expected = record;
    expected["stars"] = 95;
    expected["country"] = "مصر";
    for (auto& [field, value] : expected.items()) EXPECT_EQ(found[0][field], value) << field;
    EXPECT_EQ(found[0]["objectId"], objectId);
}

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

// A batch is the client's own request: one it gets wrong is answered 4xx, never 500, with every key.
TEST_F(BackendTest, AMalformedBatchIsTheClientsMistake) {
    const std::string id = marker();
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
    for (Key key : {Key::Rest, Key::Master}) {
        for (const auto& [what, body] : bad) {
            Answer a = send("POST", env.parseUrl + "batch", key, body);
            EXPECT_GE(a.status, 400) << what << ": " << a.text;
            EXPECT_LT(a.status, 500) << what << ": " << a.text;
            EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << what << ": " << a.text;
        }
    }
    EXPECT_EQ(recordsWithId(id).size(), 0u);
}

TEST_F(BackendTest, ConfigAnswersTheSeedFileWithTheComputedRamadanStart) {
    // The start of Ramadan 1448 as the tool computes it.
    std::string tool = std::string(NASMA_BIN_DIR) + "/nasma-tool ramadan-start 1448";
    std::string start;
    if (FILE* p = popen(tool.c_str(), "r")) {
        char buf[128];
        while (fgets(buf, sizeof buf, p)) start += buf;
        ASSERT_EQ(pclose(p), 0) << tool;
    }
    ASSERT_FALSE(start.empty());
    start.pop_back();  // the newline
    ASSERT_TRUE(DateTime::parseConfigDate(start)) << start;
    EXPECT_NE(start.find("2027"), std::string::npos) << start;

    json seed = json::parse(slurp(std::string(NASMA_SOURCE_DIR) + "/backend/seed-config.json"));
    ASSERT_TRUE(seed.is_object());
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
    EXPECT_EQ(config.body["params"], seed);
    EXPECT_EQ(config.body["params"]["ramadanStart"], start);
    EXPECT_EQ(config.text.find("${"), std::string::npos) << "a placeholder was left: " << config.text;
    EXPECT_EQ(config.text.find(env.masterKey), std::string::npos) << "the master key reached the game";
}

TEST_F(BackendTest, KeysAreReadableByTheirOwnerOnly) {
    const std::string envFile = std::getenv("NASMA_BACKEND_ENV");
    const std::string dir = envFile.substr(0, envFile.rfind('/'));
    for (const std::string name : {"env", "keys"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 077, 0u) << name << " is open to others: " << std::oct << (st.st_mode & 0777);
    }
}

TEST_F(BackendTest, StaticFolderIsServedReadOnly) {
    Answer readme = send("GET", env.staticUrl + "README.md", Key::Rest);
    EXPECT_EQ(readme.status, 200);
    EXPECT_EQ(readme.text, slurp(std::string(NASMA_SOURCE_DIR) + "/backend/static/README.md"));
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
    EXPECT_EQ(send("GET", env.staticUrl + "README.md", Key::Rest).text, readme.text);
}

}  // namespace
