/*
 * Sends the remote modules' requests through a handed-in client or else the engine's, under one
 * shared time limit.
 */
#include "remote/remote_http.h"
#include "engine/core/engine.h"

namespace remote_http {

namespace {
eng::net::HttpClient* given = nullptr;
int64_t timeout = 30000;
}  // namespace

// Only the pointer is kept, so the client has to outlive its use here.
void use(eng::net::HttpClient* c) { given = c; }

eng::net::HttpClient* client() {
    if (given) return given;
    return eng::hasEngine() ? &eng::engine().http() : nullptr;
}

void setTimeoutMs(int64_t ms) { timeout = ms > 0 ? ms : 30000; }
int64_t timeoutMs() { return timeout; }

void send(eng::net::Request req, eng::net::HttpClient::Done done) {
    auto* c = client();
    if (!c) {
        eng::net::Response r;
        r.error = "no network client";
        if (done) done(r);
        return;
    }
    req.timeoutMs = timeout;
    // Connecting may not outlast the whole request: a connect limit of 40000 under a timeout of
    // 30000 becomes 30000.
    req.connectTimeoutMs = std::min<int64_t>(req.connectTimeoutMs, timeout);
    c->send(std::move(req), std::move(done));
}

}  // namespace remote_http
