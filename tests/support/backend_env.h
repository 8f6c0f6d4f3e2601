#pragma once
// The local backend that CTest starts for the test folders holding a file named needs-backend:
// its addresses and keys come from the env file NASMA_BACKEND_ENV names (scripts/backend.sh).
// A test that needs it fails when it is not there: call ASSERT_TRUE(env.ok()) << env.why.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

struct BackendEnv {
    std::string parseUrl;  // ends in "/parse/"
    std::string appId;
    std::string restKey;
    std::string masterKey;  // for checks behind the game's back only; the game never has it
    std::string staticUrl;  // ends in "/static/"
    std::string firebaseUrl;  // Remote Config's fetch address on the backend
    std::string why;        // why the env could not be read; empty when ok
    bool ok() const { return why.empty(); }
};

inline BackendEnv loadBackendEnv() {
    BackendEnv env;
    const char* path = std::getenv("NASMA_BACKEND_ENV");
    if (!path || !*path) {
        env.why = "NASMA_BACKEND_ENV is not set: run these tests through ctest, which starts the backend";
        return env;
    }
    std::ifstream in(path);
    if (!in) {
        env.why = std::string("no backend env file at ") + path + " (did backend_start fail?)";
        return env;
    }
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    env.parseUrl = values["NASMA_PARSE_URL"];
    env.appId = values["NASMA_PARSE_APP_ID"];
    env.restKey = values["NASMA_PARSE_REST_KEY"];
    env.masterKey = values["NASMA_PARSE_MASTER_KEY"];
    env.staticUrl = values["NASMA_STATIC_URL"];
    env.firebaseUrl = values["NASMA_FIREBASE_URL"];
    if (env.parseUrl.empty() || env.appId.empty() || env.restKey.empty() || env.masterKey.empty() ||
        env.staticUrl.empty() || env.firebaseUrl.empty())
        env.why = std::string("incomplete backend env file ") + path;
    return env;
}

}  // namespace testsupport
