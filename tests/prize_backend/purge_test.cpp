// The purge of prize registrations on the real Parse Server the suite starts: a registration last
// sent more than prizeRetentionDays ago is gone, for the master key too; a newer one stays; only
// the master key runs the job; scripts/backend.sh purge runs it; the notice the backend serves is
// the one the game ships.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "../support/backend_env.h"
#include "engine/core/files.h"
#include "engine/net/http_client.h"

namespace {

using testsupport::BackendEnv;

struct Answer {
    int status = 0;
    nlohmann::json body;
    std::string text, jobId;
};

class PurgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = testsupport::loadBackendEnv();
        ASSERT_TRUE(env.ok()) << env.why;
    }
    Answer call(const std::string& method, const std::string& route, const nlohmann::json& body, bool master,
                const std::string& session = "") {
        eng::net::Request r;
        r.method = method;
        r.url = env.parseUrl + route;
        r.headers = {{"X-Parse-Application-Id", env.appId}, {"Content-Type", "application/json"}};
        if (master) r.headers.add("X-Parse-Master-Key", env.masterKey);
        else r.headers.add("X-Parse-REST-API-Key", env.restKey);
        if (!session.empty()) r.headers.add("X-Parse-Session-Token", session);
        if (!body.is_null()) r.body = body.dump();
        Answer a;
        http.send(r, [&](const eng::net::Response& res) {
            a.status = res.status;
            a.text = res.body;
            a.body = nlohmann::json::parse(res.body, nullptr, false);
            a.jobId = res.headers.get("X-Parse-Job-Status-Id").value_or("");
        });
        http.waitAll(15000);
        return a;
    }
    // A registration as the game sends it: the public key and a new anonymous account's session.
    // Its objectId and updatedAt.
    std::pair<std::string, std::string> registration(const std::string& code) {
        auto user = call("POST", "users", {{"authData", {{"anonymous", {{"id", code}}}}}}, false);
        const std::string session = user.body.value("sessionToken", "");
        EXPECT_FALSE(session.empty()) << user.text;
        auto made = call("POST", "classes/Prize2",
                         {{"name", "محمد Ali"},
                          {"country", "مصر"},
                          {"email", "m@example.com"},
                          {"insta", "m"},
                          {"ID", code},
                          {"stars", 90}},
                         false, session);
        EXPECT_EQ(made.status, 201) << made.text;
        const std::string id = made.body.value("objectId", "");
        auto read = call("GET", "classes/Prize2/" + id, nullptr, true);
        return {id, read.body.value("updatedAt", "")};
    }
    // Runs the purge as if it were `now`, and waits for its end; its message.
    std::string purge(const std::string& now) {
        auto started = call("POST", "jobs/purgePrizeRegistrations", {{"now", now}}, true);
        EXPECT_EQ(started.status, 200) << started.text;
        EXPECT_FALSE(started.jobId.empty());
        for (int i = 0; i < 300; ++i) {
            auto s = call("GET", "classes/_JobStatus/" + started.jobId, nullptr, true);
            std::string status = s.body.value("status", "");
            if (status == "succeeded") return s.body.value("message", "");
            if (status == "failed") {
                ADD_FAILURE() << s.text;
                return "";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the job did not end";
        return "";
    }
    int days() {
        auto config = call("GET", "config", nullptr, false);
        return config.body["params"].value("prizeRetentionDays", 0);
    }
    BackendEnv env;
    eng::net::HttpClient http;
};

// An ISO time `plusDays` days after the halfway point between two ISO times of the server.
std::string halfwayPlusDays(const std::string& a, const std::string& b, int plusDays) {
    auto ms = [](const std::string& iso) {
        std::tm tm{};
        ::strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
        return int64_t(::timegm(&tm)) * 1000 + std::stoi(iso.substr(20, 3));
    };
    int64_t t = (ms(a) + ms(b)) / 2 + int64_t(plusDays) * 24 * 3600 * 1000;
    std::time_t s = std::time_t(t / 1000);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", std::gmtime(&s));
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, int(t % 1000));
    return out;
}

}  // namespace

TEST_F(PurgeTest, ARegistrationPastItsDaysIsGoneForTheMasterKeyTooAndANewerOneStays) {
    const int kept = days();
    ASSERT_EQ(kept, 60) << "the seed's prizeRetentionDays";
    auto [oldId, oldAt] = registration("purgeOld" + std::to_string(std::random_device()()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto [newId, newAt] = registration("purgeNew" + std::to_string(std::random_device()()));
    ASSERT_LT(oldAt, newAt);

    // Between the two, `kept` days later: the first is past its time, the second not yet.
    std::string message = purge(halfwayPlusDays(oldAt, newAt, kept));
    EXPECT_NE(message.find("60 days"), std::string::npos) << message;
    auto oldRead = call("GET", "classes/Prize2/" + oldId, nullptr, true);
    EXPECT_EQ(oldRead.status, 404) << oldRead.text;
    EXPECT_EQ(oldRead.body.value("code", 0), 101);
    auto newRead = call("GET", "classes/Prize2/" + newId, nullptr, true);
    EXPECT_EQ(newRead.status, 200) << newRead.text;

    // The public key runs no job.
    auto refused = call("POST", "jobs/purgePrizeRegistrations", nlohmann::json::object(), false);
    EXPECT_NE(refused.status, 200) << refused.text;

    // The operator's command, at the real time: the fresh registration stays.
    namespace fs = std::filesystem;
    const std::string dir = fs::path(std::getenv("NASMA_BACKEND_ENV")).parent_path().string();
    const std::string out = (fs::temp_directory_path() / ("purge-" + std::to_string(::getpid()))).string();
    int rc = std::system(("NASMA_BACKEND_DIR=" + dir + " NASMA_SKIP_SETUP=1 " + NASMA_SOURCE_DIR +
                          "/scripts/backend.sh purge >" + out + " 2>&1")
                             .c_str());
    std::string said = eng::readFile(out).value_or("");
    fs::remove(out);
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("deleted"), std::string::npos) << said;
    EXPECT_EQ(call("GET", "classes/Prize2/" + newId, nullptr, true).status, 200);
}

TEST_F(PurgeTest, TheBackendServesTheNoticeTheGameShips) {
    eng::net::HttpClient web;
    eng::net::Response got;
    web.get(env.staticUrl + "privacy/nasma.html", [&](const eng::net::Response& r) { got = r; });
    web.waitAll(10000);
    ASSERT_EQ(got.status, 200) << got.error;
    EXPECT_EQ(got.body, eng::readFile(std::string(NASMA_SOURCE_DIR) + "/res/privacy/nasma.html").value_or(""));
}
