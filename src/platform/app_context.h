#pragma once
#include <string>

namespace eng {
class Clock;
class Audio;
class Engine;
struct DeviceProfile;
}  // namespace eng

// What the game's service modules need from the platform, set once at start-up.
// Tests point it at a virtual clock, a device profile and a temporary documents
// directory, so the modules run without an engine or a window.
namespace app_context {

struct Context {
    eng::Clock* clock = nullptr;                 // null: the real clock
    const eng::DeviceProfile* device = nullptr;  // null: the engine's default profile
    eng::Audio* audio = nullptr;                 // null: sound is silently dropped
    std::string docsDir;                         // empty: eng::dirs().docs
};

// Points the context at the running engine: its clock, device profile, audio and documents
// directory. Call once at start-up, after the engine is made and before any store is used.
void useEngine(eng::Engine& e);
void useEngine();  // the process's engine

// Replaces the whole context. Modules that cached facts (device facts) re-read them.
void set(const Context& c);
const Context& get();
// Counts calls of set(), so a module can tell its cached facts are stale.
unsigned generation();

eng::Clock& clock();
const eng::DeviceProfile& device();
eng::Audio* audio();
// The documents directory, or empty when there is none (writes then do nothing).
std::string docsDir();
// A clock's device wall time in whole seconds since the epoch.
long long wholeSeconds(const eng::Clock& clock);
// The same for the app's clock.
long long wallSeconds();

}  // namespace app_context
