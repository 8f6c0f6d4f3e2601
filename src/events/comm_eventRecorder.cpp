/*
 * Keeps two values per event in one store: the time it last happened, under its own name, and its
 * count, under a derived key. Recorder does the reading and writing, and the free functions
 * forward to the shared one from recorder(). The two values can diverge, because incTimesOccured
 * raises the count and leaves the time alone.
 */
#include "events/comm_eventRecorder.h"
#include "engine/core/clock.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

namespace comm_eventRecorder {

namespace {
// The count of "tap" is kept under "tap_n", so no event may itself be named "tap_n".
std::string countKey(const std::string& name) { return name + "_n"; }
}  // namespace

long long Recorder::now() const { return app_context::wholeSeconds(clock_); }

void Recorder::record(const std::string& name) {
    // one write for both keys, so a crash cannot keep the time without the count
    store_.set(name, now(), true);
    store_.set(countKey(name), timesOccured(name) + 1);
}

std::optional<long long> Recorder::lastOccur(const std::string& name) const {
    nlohmann::json t = store_.get(name);
    // A missing time, or a stored value that is not a number, reads as never having happened.
    if (!t.is_number()) return std::nullopt;
    return now() - jsonAs<long long>(t, now());
}

bool Recorder::hasOccurredRecently(const std::string& name, long long spanSec) const {
    auto elapsed = lastOccur(name);
    // The limit is inclusive: with a span of 60, 60 seconds passes and 61 does not. A negative
    // elapsed time passes too.
    return elapsed && *elapsed <= spanSec;
}

bool Recorder::hasOccured(const std::string& name) const { return timesOccured(name) > 0; }

long long Recorder::timesOccured(const std::string& name) const { return store_.getAs<long long>(countKey(name), 0); }

void Recorder::incTimesOccured(const std::string& name) { store_.set(countKey(name), timesOccured(name) + 1); }

Recorder& recorder() {
    static comm_datasaver::ModuleStore store{kFileName, false};
    // re-pointed on every use: the store may have been reloaded, the clock replaced
    static std::optional<Recorder> r;
    // Recorder holds references and cannot be assigned, so it is constructed anew in place.
    r.emplace(store.get(), app_context::clock());
    return *r;
}

void record(const std::string& name) { recorder().record(name); }
std::optional<long long> lastOccur(const std::string& name) { return recorder().lastOccur(name); }
bool hasOccurredRecently(const std::string& name, long long spanSec) {
    return recorder().hasOccurredRecently(name, spanSec);
}
bool hasOccured(const std::string& name) { return recorder().hasOccured(name); }
long long timesOccured(const std::string& name) { return recorder().timesOccured(name); }
void incTimesOccured(const std::string& name) { recorder().incTimesOccured(name); }

}  // namespace comm_eventRecorder
