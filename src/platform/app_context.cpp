/*
 * Holds the one context that the game's modules read, and falls back field by field where it
 * leaves something unset. The getters look at the current context on every call, so a set() takes
 * effect at once; the generation number tells modules that keep derived facts to work them out
 * again.
 */
#include "platform/app_context.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/device/device_profile.h"

namespace app_context {

namespace {
Context& current() {
    static Context c;
    return c;
}
unsigned g_generation = 0;
}  // namespace

void set(const Context& c) {
    current() = c;
    ++g_generation;
}
unsigned generation() { return g_generation; }
const Context& get() { return current(); }

eng::Clock& clock() {
    static eng::RealClock real;
    return current().clock ? *current().clock : real;
}

const eng::DeviceProfile& device() { return current().device ? *current().device : eng::defaultDeviceProfile(); }

eng::Audio* audio() { return current().audio; }

std::string docsDir() { return current().docsDir.empty() ? eng::dirs().docs : current().docsDir; }

long long wallSeconds() { return wholeSeconds(clock()); }

long long wholeSeconds(const eng::Clock& c) {
    // For -1 ms this gives -((1 + 999) / 1000) = -1, where plain division would give 0; -1000 ms
    // also gives -1.
    long long ms = c.wallMs();
    // floor, so a clock set before 1970 still counts whole seconds downwards
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace app_context
