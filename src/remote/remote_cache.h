#pragma once
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"

// Freshness of a downloaded configuration copy: its last-refresh mark in the event recorder
// and the `ParseTTL` its own values carry.
namespace remote_cache {

inline constexpr const char* kTtlKey = "ParseTTL";
// A year: a longer period is a typing mistake that would freeze the copy for good.
inline constexpr double kMaxTtlHours = 24 * 365;

// The period in hours a source's `ParseTTL` value gives; a value that is not a number in
// [0, kMaxTtlHours] is logged and `def` is used.
double ttlHours(const nlohmann::json& value, double def, const std::string& source);
// Hours since the mark was last recorded (fractional), or nothing when it never was.
std::optional<double> ageHours(const std::string& mark);
// No mark yet, or the period is not longer than the mark's age.
bool isStale(const std::string& mark, double ttlHours);

// A source's run state starts afresh but keeps counting runs, so that an answer still on the
// way from the earlier run can tell it is too late.
template <class State>
void newRun(State& s) {
    unsigned run = s.run + 1;
    s = State{};
    s.run = run;
}

// What every source's dump holds beside its own fields: the copy's age and the last outcome.
nlohmann::json dumpWith(nlohmann::json own, std::optional<double> ageHours, const std::string& lastFetch);

// A configuration source over a module's two operations.
class ModuleSource : public app_configuration::Source {
public:
    using GetVal = nlohmann::json (*)(const std::string&, const nlohmann::json&);
    using Refresh = void (*)();
    ModuleSource(GetVal g, Refresh r) : get_(g), refresh_(r) {}
    nlohmann::json getVal(const std::string& key, const nlohmann::json& def) override { return get_(key, def); }
    void refresh() override { refresh_(); }

private:
    GetVal get_;
    Refresh refresh_;
};

}  // namespace remote_cache
