#pragma once
#include <optional>
#include <string>

namespace comm_datasaver {
class Store;
}
namespace eng {
class Clock;
}

// When each named event last happened (device clock, whole seconds since the epoch) and how
// many times, kept across runs in the plain store "EventRecorder".
namespace comm_eventRecorder {

inline constexpr const char* kFileName = "EventRecorder";

class Recorder {
public:
    Recorder(comm_datasaver::Store& store, const eng::Clock& clock) : store_(store), clock_(clock) {}
    // Stores the current time under the name and adds 1 to its count.
    void record(const std::string& name);
    // Seconds since the last occurrence (negative after the clock was set back), or nothing.
    std::optional<long long> lastOccur(const std::string& name) const;
    // The event happened and at most `spanSec` seconds have elapsed since.
    bool hasOccurredRecently(const std::string& name, long long spanSec) const;
    bool hasOccured(const std::string& name) const;
    long long timesOccured(const std::string& name) const;
    void incTimesOccured(const std::string& name);

private:
    long long now() const;
    comm_datasaver::Store& store_;
    const eng::Clock& clock_;
};

// The app's one recorder, on the app's store and the device wall clock; made at first use.
Recorder& recorder();

void record(const std::string& name);
std::optional<long long> lastOccur(const std::string& name);
bool hasOccurredRecently(const std::string& name, long long spanSec);
bool hasOccured(const std::string& name);
long long timesOccured(const std::string& name);
void incTimesOccured(const std::string& name);

}  // namespace comm_eventRecorder
