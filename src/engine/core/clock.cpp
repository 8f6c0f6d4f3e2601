/*
 * Takes uptime from the steady clock and wall time from the system clock, so a jump of the system
 * time cannot move uptime.
 */
#include "engine/core/clock.h"
#include <chrono>

namespace eng {

static int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t systemWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : startSteadyMs_(steadyMs()) {}
int64_t RealClock::uptimeMs() const { return steadyMs() - startSteadyMs_; }
int64_t RealClock::wallMs() const { return systemWallMs() + wallOffsetMs_; }
// With system time 3000, setting 5000 stores 2000; 500 ms later wallMs() gives 5500.
void RealClock::setWallMs(int64_t epochMs) { wallOffsetMs_ = epochMs - systemWallMs(); }

VirtualClock::VirtualClock(int64_t startWallMs) : wallBase_(startWallMs) {}

}  // namespace eng
