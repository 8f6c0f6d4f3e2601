/*
 * Keeps one-shot and repeating callbacks in a map by id, each with an absolute due time on the
 * clock's uptime. Nothing runs by itself: the owner calls fireDue, and nextDue gives the uptime at
 * which that next has work. Both scan the whole map.
 */
#include "engine/core/timers.h"
#include "engine/core/clock.h"
#include <limits>

namespace eng {

TimerId Timers::after(int64_t delayMs, std::function<void()> fn) {
    TimerId id = nextId_++;
    timers_[id] =
        Timer{clock_.uptimeMs() + std::max<int64_t>(0, delayMs), 0, 0, 0, false, [f = std::move(fn)](int) { f(); }};
    return id;
}

TimerId Timers::every(int64_t periodMs, std::function<void(int)> fn, int count) {
    TimerId id = nextId_++;
    int64_t p = std::max<int64_t>(1, periodMs);
    timers_[id] = Timer{clock_.uptimeMs() + p, p, count, 0, true, std::move(fn)};
    return id;
}

bool Timers::cancel(TimerId id) { return timers_.erase(id) != 0; }
void Timers::cancelAll() { timers_.clear(); }

int64_t Timers::nextDue() const {
    int64_t best = -1;
    for (auto& [id, t] : timers_)
        if (best < 0 || t.due < best) best = t.due;
    return best;
}

int Timers::fireDue() {
    int fired = 0;
    const int64_t now = clock_.uptimeMs();
    // Fire in due order (ties by creation order); callbacks may add or cancel timers.
    for (;;) {
        TimerId pick = 0;
        int64_t due = std::numeric_limits<int64_t>::max();
        for (auto& [id, t] : timers_)
            if (t.due <= now && t.due < due) {
                due = t.due;
                pick = id;
            }
        // Ids start at 1, so 0 means nothing is due.
        if (!pick) break;
        auto it = timers_.find(pick);
        Timer& t = it->second;
        ++fired;
        if (!t.repeating) {
            // Moved out and erased first: the callback finds its timer no longer pending and may
            // cancel any other.
            auto fn = std::move(t.fn);
            timers_.erase(it);
            fn(1);
            continue;
        }
        int run = ++t.run;
        bool last = t.count > 0 && run >= t.count;
        auto fn = t.fn;  // copy: the callback may cancel its own timer
        // A late timer catches up period by period: due 10, period 10, now 35 fires three times
        // and leaves due at 40.
        if (last) timers_.erase(it);
        else t.due += t.period;
        fn(run);
    }
    return fired;
}

}  // namespace eng
