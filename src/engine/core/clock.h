#pragma once
#include <cstdint>

namespace eng {

// Everything timed reads one clock: timers, transitions, the up-time counter and the
// device's wall clock. The virtual clock lets tests and scripts move time exactly.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the engine started; never goes back.
    virtual int64_t uptimeMs() const = 0;
    // The device's wall clock in milliseconds since the Unix epoch (UTC). Can jump when
    // the user sets the device clock.
    virtual int64_t wallMs() const = 0;
    // Moves the device wall clock (as a user changing the phone's time would); uptime is untouched.
    virtual void setWallMs(int64_t epochMs) = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    int64_t uptimeMs() const override;
    int64_t wallMs() const override;
    void setWallMs(int64_t epochMs) override;
    bool isVirtual() const override { return false; }
private:
    int64_t startSteadyMs_;
    int64_t wallOffsetMs_ = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startWallMs);
    int64_t uptimeMs() const override { return uptime_; }
    int64_t wallMs() const override { return wallBase_ + uptime_; }
    void setWallMs(int64_t epochMs) override { wallBase_ = epochMs - uptime_; }
    bool isVirtual() const override { return true; }
    void advance(int64_t ms) {
        if (ms > 0) uptime_ += ms;
    }
private:
    int64_t uptime_ = 0;
    int64_t wallBase_;
};

int64_t systemWallMs();

}  // namespace eng
