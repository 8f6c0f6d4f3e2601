/*
 * Decides whether and when a simulated network answers a request. The settings, the fill switches
 * and the counts are shared by the whole process, and behaviour combines the first two afresh for
 * each request. Sdk::request settles the outcome at once and delivers it later through the timers.
 * A flag shared with the waiting timers keeps a destroyed Sdk from answering.
 */
#include "ads/sim/simSdk.h"
#include <random>
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timers.h"

namespace simSdk {

namespace {
Settings& current() {
    static Settings s;
    return s;
}
std::map<std::string, bool>& switches() {
    static std::map<std::string, bool> m;
    return m;
}
std::function<bool()>& personalisedSource() {
    static std::function<bool()> f;
    return f;
}
Counts& countsNow() {
    static Counts c;
    return c;
}
eng::Timers*& testTimers() {
    static eng::Timers* t = nullptr;
    return t;
}

// Copies one member into `dst` if it is there and passes the type check `ok`. A missing one is
// passed over silently; a wrong type, such as a string for latencyMs, leaves `dst` as it was and
// adds a problem.
template <class T>
void member(const nlohmann::json& j, const char* key, T& dst, const std::string& where,
            std::vector<std::string>& problems, bool (nlohmann::json::*ok)() const) {
    if (!j.contains(key)) return;
    const auto& v = j[key];
    if ((v.*ok)()) dst = v.get<T>();
    else problems.push_back(where + key + " has the wrong type");
}

// `b` comes in holding the values to fall back on and is changed member by member, so whatever the
// JSON leaves out keeps the caller's value.
Behaviour behaviourOf(const nlohmann::json& j, Behaviour b, const std::string& where,
                      std::vector<std::string>& problems) {
    if (!j.is_object()) {
        problems.push_back(where + " is not an object");
        return b;
    }
    member(j, "fill", b.fill, where, problems, &nlohmann::json::is_boolean);
    member(j, "fillRate", b.fillRate, where, problems, &nlohmann::json::is_number);
    member(j, "latencyMs", b.latencyMs, where, problems, &nlohmann::json::is_number_integer);
    member(j, "failAfterMs", b.failAfterMs, where, problems, &nlohmann::json::is_number_integer);
    if (b.fillRate < 0 || b.fillRate > 1) {
        problems.push_back(where + "fillRate is outside 0 to 1");
        // Brought to the nearer end of the range: 1.4 becomes 1 and -0.2 becomes 0.
        b.fillRate = b.fillRate < 0 ? 0 : 1;
    }
    // Negative delays become zero without a line in the problems.
    if (b.latencyMs < 0) b.latencyMs = 0;
    if (b.failAfterMs < 0) b.failAfterMs = 0;
    return b;
}
}  // namespace

Settings parse(const nlohmann::json& j, std::vector<std::string>& problems) {
    Settings s;
    if (!j.is_object()) {
        problems.push_back("the ads file is not a JSON object");
        return s;
    }
    // Read before the networks, because each of them starts from these defaults: with a default
    // latencyMs of 100, a network that gives only a fillRate also answers after 100 ms.
    if (j.contains("default")) s.defaults = behaviourOf(j["default"], s.defaults, "default.", problems);
    if (j.contains("networks")) {
        if (!j["networks"].is_object()) problems.push_back("networks is not an object");
        else
            for (auto& [name, v] : j["networks"].items())
                s.networks[name] = behaviourOf(v, s.defaults, "networks." + name + ".", problems);
    }
    member(j, "closeAfterMs", s.closeAfterMs, "", problems, &nlohmann::json::is_number_integer);
    member(j, "videoMs", s.videoMs, "", problems, &nlohmann::json::is_number_integer);
    member(j, "offerwallCoins", s.offerwallCoins, "", problems, &nlohmann::json::is_number_integer);
    if (s.closeAfterMs < 0) s.closeAfterMs = 0;
    if (s.videoMs < 0) s.videoMs = 0;
    if (s.offerwallCoins < 0) s.offerwallCoins = 0;
    return s;
}

void load(const std::string& path) {
    auto text = eng::readFile(path);
    if (!text) {
        eng::logLine("ads: cannot read " + path + "; every network fills after 300 ms");
        use(Settings{});
        return;
    }
    std::vector<std::string> problems;
    Settings s = parse(eng::parseOutsideJson(*text), problems);
    for (const auto& p : problems) eng::logLine("ads: " + path + ": " + p + "; its default is used");
    use(s);
}

// Replaces the settings as a whole. The fill switches are kept apart, so they outlast a newly
// loaded file and still override it.
void use(const Settings& s) { current() = s; }
const Settings& settings() { return current(); }

Behaviour behaviour(const std::string& network) {
    const Settings& s = current();
    auto it = s.networks.find(network);
    // A copy, so the switch below never alters the settings themselves.
    Behaviour b = it != s.networks.end() ? it->second : s.defaults;
    auto sw = switches().find(network);
    if (sw != switches().end()) {
        b.fill = sw->second;
        // Switching on a network whose rate is 0 would otherwise still give no fill. A rate such
        // as 0.3 is kept, so an "on" switch doesn't promise that every request fills.
        if (b.fill && b.fillRate <= 0) b.fillRate = 1;
    }
    return b;
}

void setFill(const std::string& network, bool on) { switches()[network] = on; }

// The personalised source and the test timers are not touched; they have their own setters.
void reset() {
    switches().clear();
    current() = Settings{};
    countsNow() = Counts{};
}

void setPersonalisedSource(std::function<bool()> source) { personalisedSource() = std::move(source); }
bool personalisedNow() { return personalisedSource() && personalisedSource()(); }
const Counts& counts() { return countsNow(); }
void noteStarted(const std::string& network) { countsNow().started.push_back(network); }

void setTimers(eng::Timers* t) { testTimers() = t; }
eng::Timers* timers() {
    if (testTimers()) return testTimers();
    // Null when there are neither test timers nor an engine; Sdk::after then drops its callback,
    // and a request gets no answer.
    return eng::hasEngine() ? &eng::engine().timers() : nullptr;
}

Sdk::Sdk(std::string network) : network_(std::move(network)), alive_(std::make_shared<bool>(true)) {}
Sdk::~Sdk() { *alive_ = false; }

void Sdk::after(int ms, std::function<void()> fn) {
    eng::Timers* t = timers();
    if (!t) return;
    // The services' callbacks hold bare `this` pointers, so a timer that outlives its Sdk must not
    // run them. The weak pointer lets it find that out without touching the Sdk.
    std::weak_ptr<bool> alive = alive_;
    t->after(ms, [alive, fn = std::move(fn)] {
        auto a = alive.lock();
        if (a && *a) fn();
    });
}

void Sdk::request(std::function<void(bool, bool)> done) {
    // Read once at request time and carried to the answer, so a change of consent during the delay
    // doesn't affect this ad.
    const bool personalised = personalisedNow();
    ++countsNow().requests;
    if (!personalised) ++countsNow().nonPersonalised;
    Behaviour b = behaviour(network_);
    bool filled = false;
    // With a rate of 0.25, a draw of 0.1 fills and 0.6 fails. A network that is off, or has a rate
    // of 0 or 1, draws nothing and leaves the random sequence where it was.
    if (b.fill && b.fillRate > 0) {
        // A draw on every request that can go either way keeps a seeded run's sequence fixed.
        filled = b.fillRate >= 1 || std::uniform_real_distribution<double>(0, 1)(eng::random()) < b.fillRate;
    }
    // Only the delivery waits: a fill switch changed during the delay applies to later requests,
    // not to this one.
    after(filled ? b.latencyMs : b.failAfterMs,
          [done = std::move(done), filled, personalised] { done(filled, personalised); });
}

}  // namespace simSdk
