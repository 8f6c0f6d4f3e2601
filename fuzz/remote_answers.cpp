// The three configuration sources' answers over a real HTTP exchange on 127.0.0.1: the backend's
// /config answer (then its cache, parseConf2), the Firebase fetch answer (then
// firebaseRemoteConfig) and the configuration file (then gc). Any body, cached or not, read back
// in this run and the next, never a crash.
#include <cstdint>
#include <string>
#include "../tests/support/local_http_server.h"
#include "config/build_settings.h"
#include "engine/net/http_client.h"
#include "fuzz_env.h"
#include "remote/comm_Farse.h"
#include "remote/comm_firebase_config.h"
#include "remote/parse_mod_wrapper.h"
#include "remote/remote_http.h"
#include "storage/base64.h"
#include "storage/comm_datasaver.h"

namespace {
std::string body;
testsupport::LocalHttpServer* server = nullptr;
eng::net::HttpClient* http = nullptr;

void readAll(nlohmann::json (*getVal)(const std::string&, const nlohmann::json&)) {
    for (const char* key : {"ramadanStart", "starsForPrize", "ParseTTL", "configSrc", "adBannerList"}) getVal(key, 1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    server = new testsupport::LocalHttpServer([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{200, {{"Content-Type", "application/json"}}, body};
    });
    http = new eng::net::HttpClient;
    remote_http::use(http);
    remote_http::setTimeoutMs(2000);
    build_settings::set("/firebase/fetchUrl", server->url("/v1/projects/p/namespaces/firebase:fetch"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    // Every cache stale again.
    fuzzenv::clock().advance(int64_t(48) * 3600 * 1000);
    switch (data[0] % 3) {
        case 0:
            parse_mod_wrapper::resetRun();
            parse_mod_wrapper::init(server->url("/parse/"), "app", "key");
            parse_mod_wrapper::fetch(nullptr);
            http->waitAll(5000);
            readAll(&parse_mod_wrapper::getVal);
            parse_mod_wrapper::dump();
            parse_mod_wrapper::resetRun();  // the next run reads the cache file
            readAll(&parse_mod_wrapper::getVal);
            break;
        case 1:
            comm_firebase_config::resetRun();
            comm_firebase_config::init();
            comm_firebase_config::refresh();
            http->waitAll(5000);
            readAll(&comm_firebase_config::getVal);
            comm_firebase_config::dump();
            comm_datasaver::reloadAll();
            comm_firebase_config::resetRun();
            readAll(&comm_firebase_config::getVal);
            break;
        default:
            // The file is scrambled as served; most inputs are scrambled here so the JSON is reached.
            if (data[0] & 4) body = base64::encodeEncrypt(body);
            comm_Farse::resetRun();
            comm_Farse::init(server->url("/gc_a"));
            comm_Farse::refresh();
            http->waitAll(5000);
            readAll(&comm_Farse::getVal);
            comm_Farse::dump();
            comm_Farse::resetRun();
            comm_Farse::init("");
            comm_Farse::refresh();  // no link: the kept file is read
            readAll(&comm_Farse::getVal);
            break;
    }
    return 0;
}
