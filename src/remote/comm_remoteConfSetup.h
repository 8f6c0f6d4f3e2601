#pragma once
#include <nlohmann/json.hpp>

// The remote configuration's start-up: installs the three sources, connects the backend,
// walks the chain of sources on Android and stores the chosen one. Runs first of all.
namespace comm_remoteConfSetup {

// The sequence; start-up runs it once, before anything else.
void run();
// The dump's "remote" field: active source, stored `configSrc`, each source's state.
nlohmann::json dump();
// A new run: every source forgets its connection, memory copy and answers on the way.
void resetRun();

}  // namespace comm_remoteConfSetup
