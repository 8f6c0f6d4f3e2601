#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "engine/net/http_client.h"

// The HTTP client the remote sources talk through: the engine's, or one a test hands in.
namespace remote_http {

// Null goes back to the engine's client.
void use(eng::net::HttpClient* client);
// The client in use, or null when there is neither an engine nor a client handed in.
eng::net::HttpClient* client();

// How long a remote request may take as a whole; a server that hangs is given up after it.
void setTimeoutMs(int64_t ms);
int64_t timeoutMs();

// Sends through the client in use with the remote timeout. Without a client the answer is a
// failure, delivered at once.
void send(eng::net::Request req, eng::net::HttpClient::Done done);

}  // namespace remote_http
