#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace eng {
class Timers;
}

// The networks' SDKs on the desktop, in the manner of their test modes: nothing leaves the
// machine; whether and when a request fills comes from the ads file (`--ads FILE`, default
// res/ads.json) and the run's random source, so a seeded run fills the same way every time.
namespace simSdk {

inline constexpr const char* kDefaultFile = "ads.json";

// How one network answers.
struct Behaviour {
    bool fill = true;       // false: no fill at all
    double fillRate = 1.0;  // share of requests that fill, 0 to 1
    int latencyMs = 300;    // until a filled request is answered
    int failAfterMs = 300;  // until an unfilled request fails
};

struct Settings {
    Behaviour defaults;
    std::map<std::string, Behaviour> networks;  // by network name
    int closeAfterMs = 2000;                    // the full-screen card's close control appears
    int videoMs = 5000;                         // a rewarded video's length
    int offerwallCoins = 5;                     // what the offer wall's test offer earns
};

// Reads the ads file's JSON; a wrong or missing member keeps its default, with one line in
// `problems` each.
Settings parse(const nlohmann::json& j, std::vector<std::string>& problems);
// Loads the file (logging what was wrong); a missing or unreadable file gives the defaults.
void load(const std::string& path);
void use(const Settings& s);
const Settings& settings();
// A network's behaviour, the automation's fill switch applied.
Behaviour behaviour(const std::string& network);
// Switches a network's fill on or off for the rest of the run (automation).
void setFill(const std::string& network, bool on);
// Forgets the switches and the settings (tests).
void reset();

// What every request carries, as a real SDK's request configuration does: whether the ad may be
// personalised. Without a source every request is non-personalised.
void setPersonalisedSource(std::function<bool()> source);
bool personalisedNow();
// The SDKs started and the requests made this run, with how many were non-personalised.
struct Counts {
    std::vector<std::string> started;  // networks, in the order they were started
    int requests = 0, nonPersonalised = 0;
};
const Counts& counts();
void noteStarted(const std::string& network);

// The timers the SDKs answer on: the engine's, or the ones a test gives (null: the engine's).
void setTimers(eng::Timers* timers);
eng::Timers* timers();

// One network's SDK. Answers arrive on the event thread through the timers; a destroyed SDK
// answers nothing more.
class Sdk {
public:
    explicit Sdk(std::string network);
    ~Sdk();
    const std::string& network() const { return network_; }
    // Asks for an ad, personalised or not as the source says at this moment; `done` gets whether
    // it filled and whether the ad it brings is personalised, after the network's delay.
    void request(std::function<void(bool filled, bool personalised)> done);
    // Runs `fn` after `ms`, unless the SDK is gone by then.
    void after(int ms, std::function<void()> fn);

private:
    std::string network_;
    std::shared_ptr<bool> alive_;
};

}  // namespace simSdk
