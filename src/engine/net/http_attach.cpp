/*
 * Drives an HTTP client from the engine's loop with non-waiting polls, holding it by reference.
 */
#include "engine/core/engine.h"
#include "engine/net/http_client.h"

namespace eng::net {

void attach(HttpClient& client, Engine& engine) {
    engine.addPoller([&client] { client.poll(0); });
    engine.addBusyProbe([&client] { return client.outstanding(); });
}

}  // namespace eng::net
