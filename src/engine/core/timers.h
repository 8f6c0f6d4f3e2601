#pragma once
#include <cstdint>
#include <functional>
#include <map>

namespace eng {

class Clock;
using TimerId = uint64_t;

// One-shot and repeating timers on the engine clock. Callbacks run on the event thread,
// in due order; a timer cancelled before it is due never fires.
class Timers {
public:
    explicit Timers(const Clock& clock) : clock_(clock) {}
    // Fires once after delayMs.
    TimerId after(int64_t delayMs, std::function<void()> fn);
    // Fires every periodMs, `count` times (0 = forever). The callback receives the run number from 1.
    TimerId every(int64_t periodMs, std::function<void(int)> fn, int count = 0);
    bool cancel(TimerId id);
    void cancelAll();
    bool pending(TimerId id) const { return timers_.count(id) != 0; }
    size_t size() const { return timers_.size(); }
    // Runs every timer due at or before the clock's uptime. Returns how many fired.
    int fireDue();
    // Uptime of the next due timer, or -1.
    int64_t nextDue() const;

private:
    struct Timer {
        int64_t due;
        int64_t period;
        int count;  // remaining runs; 0 = forever (repeating) / unused (one-shot)
        int run = 0;
        bool repeating;
        std::function<void(int)> fn;
    };
    const Clock& clock_;
    TimerId nextId_ = 1;
    std::map<TimerId, Timer> timers_;
};

}  // namespace eng
