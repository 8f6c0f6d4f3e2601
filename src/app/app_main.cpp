/*
 * Turns the command line into a run of the game and gives back the exit code. One table of options
 * drives the parsing, the help text and the spelling hints, each row writing its value into an
 * AppOptions. The run then goes in stages: parse, answer the options that only print, check
 * display and documents directory, build the engine, load settings and lay the command line's
 * values over them, register the scenes, start up, and last play a script or enter the engine's
 * loop. The order matters, since later stages read what earlier ones set. Exit code 2 means
 * unusable input, 1 a display or directory that cannot be used, and otherwise the script or the
 * engine decides.
 */
#include "app/app_main.h"
#include <getopt.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <functional>
#include <iostream>
#include "app/app_scenes.h"
#include "app/startup.h"
#include "calendar/clock_setup.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/core/json_read.h"
#include "platform/app_context.h"
#include "remote/comm_firebase_config.h"
#include <cstdlib>
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/backend/backend.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/suggest.h"
#include "engine/core/version.h"
#include "engine/device/device_profile.h"
#include "engine/scene/scene_manager.h"

namespace app {

namespace {

// One option of the command line: its name, the value it takes ("" for none), its help line and
// what it does to the options (an error message, or "" when the value is good).
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    // Runs once for each time the option is given, in command-line order, so a repeated plain
    // option keeps its last value while --set collects them all.
    std::function<std::string(AppOptions&, const std::string&)> apply;
};

std::string parseWindowScale(AppOptions& o, const std::string& v) {
    // No window at all, or one larger than eight times the device, is a typing mistake.
    float f = 0;
    // stof stops at the first character it cannot use and reports how many it took: "1.5x" gives
    // 1.5 with 3 of 4 characters used, so comparing `used` with the length rejects trailing text.
    size_t used = 0;
    try {
        f = std::stof(v, &used);
    } catch (...) {
        used = 0;
    }
    // The range is written as a negated "within" test so that "nan", which stof accepts, fails it
    // too: every comparison with NaN is false.
    if (used == 0 || used != v.size() || !(f >= 0.05f && f <= 8.f))
        return "--window-scale takes a number from 0.05 to 8";
    o.windowScale = f;
    return "";
}

// Text that is no number, a number out of range and trailing characters all end in the same catch,
// and the seed is written only after every test has passed.
std::string parseSeed(AppOptions& o, const std::string& v) {
    try {
        size_t used = 0;
        unsigned long long n = std::stoull(v, &used);
        // stoull accepts a minus sign and wraps the value round, so the sign is looked for in the
        // text itself. An empty value has already thrown by then, which keeps front() valid.
        if (used != v.size() || v.front() == '-' || n > 0xffffffffull) throw std::out_of_range(v);
        o.seed = static_cast<std::uint32_t>(n);
        return "";
    } catch (...) {
        return "--seed takes a whole number from 0 to 4294967295";
    }
}

std::string parsePlayServices(AppOptions& o, const std::string& v) {
    size_t used = 0;
    // Parsed as signed, so a negative number stays negative and is turned down by the range test
    // below.
    long long n = -1;
    try {
        n = std::stoll(v, &used);
    } catch (...) {
        used = 0;
    }
    if (used == 0 || used != v.size() || n < 0 || n > 999999999)
        return "--play-services takes a whole number from 0 to 999999999";
    o.playServices = n;
    return "";
}

// The table's order counts twice: it is the order of the help text, and a row's index plus 256 is
// the code getopt returns for it. A new option needs only a new row here.
const std::vector<OptionSpec>& optionSpecs() {
    // Makes the action of a plain text option: the member pointer says which field to fill, and is
    // captured by value because the action outlives this call.
    auto set = [](std::string AppOptions::*field) {
        return [field](AppOptions& o, const std::string& v) {
            o.*field = v;
            return std::string();
        };
    };
    auto flag = [](bool AppOptions::*field) {
        return [field](AppOptions& o, const std::string&) {
            o.*field = true;
            return std::string();
        };
    };
    static const std::vector<OptionSpec> specs = {
        {"device", "NAME", "the simulated device (see --list-devices); default iphone8", set(&AppOptions::device)},
        {"docs", "DIR", "documents directory (default: $XDG_DATA_HOME/nasma)", set(&AppOptions::docsDir)},
        {"res", "DIR", "the game's resources (default: $NASMA_RES, else found beside the program)",
         set(&AppOptions::resDir)},
        {"headless", "", "no window; draw offscreen", flag(&AppOptions::headless)},
        {"virtual-time", "", "time moves only through script steps", flag(&AppOptions::virtualTime)},
        {"script", "FILE", "run automation steps from FILE, '-' for standard input", set(&AppOptions::script)},
        {"set", "NAME=JSON", "a remote configuration value (repeatable)",
         [](AppOptions& o, const std::string& v) {
             // Only the NAME= part is checked here; the values are judged later, when runApp hands
             // the whole list to the configuration. The find test comes first so that front() is
             // never asked of an empty string.
             if (v.find('=') == std::string::npos || v.front() == '=') return std::string("--set takes NAME=JSON");
             o.sets.push_back(v);
             return std::string();
         }},
        {"time-url", "URL", "the network time source; 'device' takes the device clock", set(&AppOptions::timeUrl)},
        {"device-time", "\"YYYY-MM-DD HH:MM:SS\"", "start the device clock at that local time",
         set(&AppOptions::deviceTime)},
        {"window-scale", "F", "desktop window size over device pixels", parseWindowScale},
        {"seed", "N", "repeatable randomness (trays, fly-ins, picks)", parseSeed},
        {"launch-notification", "JSON", "start as if opened from a notification {\"type\",\"custom\"}",
         [](AppOptions& o, const std::string& v) {
             // Anything that parses to something other than an object, such as a bare number or a
             // list, is refused with the message below.
             o.launchNotification = eng::parseOutsideJson(v);
             if (!o.launchNotification.is_object())
                 return std::string(
                     "--launch-notification takes a JSON object, e.g. {\"type\":\"local\",\"custom\":{}}");
             return std::string();
         }},
        {"ads", "FILE", "the simulated ad networks' fill and delays (default res/ads.json)", set(&AppOptions::adsFile)},
        {"play-services", "N", "the Google Play services version (default: the device's)", parsePlayServices},
        {"parse-url", "URL", "the Parse backend (its REST key from $NASMA_PARSE_REST_KEY)", set(&AppOptions::parseUrl)},
        {"parse-app-id", "ID", "the Parse application id", set(&AppOptions::parseAppId)},
        {"firebase-url", "URL", "the Remote Config fetch address (Firebase's REST protocol)",
         set(&AppOptions::firebaseUrl)},
        {"consent", "ask|accept|decline",
         "how a first start's privacy question is answered: the player (default), or before the run as "
         "\"موافق\" or as everything off",
         [](AppOptions& o, const std::string& v) {
             if (v != "ask" && v != "accept" && v != "decline")
                 return std::string("--consent takes ask, accept or decline");
             o.consent = v;
             return std::string();
         }},
        {"demo", "", "the engine demo scene", flag(&AppOptions::demo)},
        {"verbose", "", "debug lines on standard error too",
         [](AppOptions& o, const std::string&) {
             o.verbosity = 1;
             return std::string();
         }},
        {"quiet", "", "only errors on standard error",
         [](AppOptions& o, const std::string&) {
             o.verbosity = -1;
             return std::string();
         }},
        {"list-devices", "", "the device profiles", flag(&AppOptions::listDevices)},
        {"version", "", "the game's version", flag(&AppOptions::version)},
        {"help", "", "this text", flag(&AppOptions::help)},
    };
    return specs;
}

}  // namespace

std::string usageText() {
    std::string s = "usage: nasma [options]\n";
    for (const auto& o : optionSpecs()) {
        // The help column starts after 23 characters: "  --seed N" is 10 long and gets 13 spaces,
        // while "  --launch-notification JSON" is 28 long and gets a single one.
        std::string left = std::string("  --") + o.name + (*o.value ? std::string(" ") + o.value : "");
        s += left + (left.size() < 23 ? std::string(23 - left.size(), ' ') : " ") + o.help + "\n";
    }
    s += "options take their value as --opt VALUE or --opt=VALUE; -- ends the options\n";
    return s + "script steps:\n" + eng::Automation::instance().usage();
}

// Options are applied as they are met, so after a failure `o` may hold the values that came before
// the bad one; use it only when this returns true.
bool parseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    const auto& specs = optionSpecs();
    std::vector<option> longopts;
    // Codes start at 256 to stay clear of the characters getopt also returns, 'h', ':' and '?'.
    // Being all different, they also let getopt report a shortened name that fits two options as
    // ambiguous.
    for (size_t i = 0; i < specs.size(); ++i)
        longopts.push_back({specs[i].name, *specs[i].value ? required_argument : no_argument, nullptr, int(256 + i)});
    longopts.push_back({nullptr, 0, nullptr, 0});
    // getopt begins reading after the program name, so a name is put in front of the arguments.
    // The strings are copied because getopt takes writable pointers, and `owned` must not change
    // once those pointers are collected.
    std::vector<std::string> owned{"nasma"};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    // getopt keeps its place in globals: start afresh, and say nothing ourselves.
    optind = 0;
    opterr = 0;
    // Turns a getopt code back into the option's name: 259 is index 3, "--headless".
    auto nameOf = [&](int val) { return std::string("--") + specs[size_t(val - 256)].name; };
    for (;;) {
        // In the short options, "+" stops at the first word that is not an option instead of
        // reordering the words, and ":" makes a missing value come back as ':' rather than '?'.
        int c = getopt_long(int(owned.size()), argv.data(), "+:h", longopts.data(), nullptr);
        if (c == -1) break;
        if (c == 'h') {
            o.help = true;
        } else if (c == ':') {
            error = (optopt >= 256 ? nameOf(optopt) : std::string("-") + char(optopt)) + " needs a value";
            return false;
        } else if (c == '?') {
            // For a known long option that takes no value but was given one, as in --headless=1,
            // getopt leaves that option's code in optopt. For an unknown or ambiguous long name
            // optopt is 0.
            if (optopt >= 256) {
                error = nameOf(optopt) + " takes no value";
                return false;
            }
            // After a long option getopt has already moved on, so the word it refused stands just
            // before optind.
            std::string bad = argv[optind - 1];
            std::string typed = bad.substr(0, bad.find('='));
            std::vector<std::string> names, starting;
            for (const auto& s : specs) {
                names.push_back(std::string("--") + s.name);
                // The size test keeps a bare "--" from matching every name. "--dev" is the start
                // of both --device and --device-time, so it is reported as ambiguous.
                if (typed.size() > 2 && names.back().rfind(typed, 0) == 0) starting.push_back(names.back());
            }
            if (starting.size() > 1) {
                error = "option " + typed + " is ambiguous:";
                for (const auto& n : starting) error += " " + n;
            } else {
                error = "unknown option " + bad;
                // The comparison leaves out the "=value" part, so a long value cannot spoil the
                // match. No near name means no hint.
                if (std::string near = eng::closestName(typed, names); !near.empty())
                    error += " (did you mean " + near + "?)";
            }
            return false;
        } else {
            const auto& spec = specs[size_t(c - 256)];
            // optarg is null for an option without a value, and a std::string must not be made
            // from null.
            if (std::string e = spec.apply(o, optarg ? optarg : ""); !e.empty()) {
                error = e;
                return false;
            }
        }
    }
    // Words are left over either because one did not look like an option, which stopped the loop,
    // or because they follow "--".
    if (optind < int(owned.size())) {
        error = std::string("unexpected argument ") + argv[optind] + " (options start with --)";
        return false;
    }
    // The options that only print and stop work with whatever device name was given.
    if (!o.help && !o.version && !o.listDevices && !eng::findDeviceProfile(o.device)) {
        error = "unknown device " + o.device + " (see --list-devices)";
        return false;
    }
    return true;
}

// The backend the command line names replaces the build settings' one; the REST key comes from
// the environment only, so it is never on a command line or in a log.
static void useBackendOptions(const AppOptions& o) {
    if (!o.parseUrl.empty()) build_settings::set("/parse/serverUrl", o.parseUrl);
    if (!o.firebaseUrl.empty()) build_settings::set("/firebase/fetchUrl", o.firebaseUrl);
    // One id is given for the run, so it is stored for both platforms, whichever one the simulated
    // device has.
    if (!o.parseAppId.empty()) {
        build_settings::set("/parse/appId/ios", o.parseAppId);
        build_settings::set("/parse/appId/android", o.parseAppId);
    }
    // A variable that is set but empty counts as not set, and the key from the build settings
    // stays.
    if (const char* key = std::getenv("NASMA_PARSE_REST_KEY"); key && *key)
        build_settings::set("/parse/restKey", std::string(key));
    // Tests whether the option was given, not its value, so a version of 0 is passed on too.
    if (o.playServices) comm_firebase_config::setPlayServicesVersion(*o.playServices);
}

int runApp(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are a few megabytes each and come and go with the scenes. glibc raises its mmap
    // threshold to the largest block freed, after which such blocks come from the heap and their
    // memory is rarely given back: a fixed threshold keeps every picture in its own mapping.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions o;
    std::string err;
    // The whole line is parsed before anything is printed, so a bad option is an error even next
    // to --help.
    if (!parseOptions(args, o, err)) {
        std::cerr << "nasma: " << err << "\nTry 'nasma --help' for the options.\n";
        return 2;
    }
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "nasma " << eng::kAppVersion << "\n";
        return 0;
    }
    if (o.listDevices) {
        for (auto& p : eng::deviceProfiles())
            std::cout << p.name << "  " << p.platform << " " << p.model << " " << p.pixelWidth << "x" << p.pixelHeight
                      << " " << p.displayInchesHigh << "in" << (p.simulator ? " simulator" : "") << "\n";
        return 0;
    }

    eng::setLogLevel(o.verbosity > 0   ? eng::LogLevel::Debug
                     : o.verbosity < 0 ? eng::LogLevel::Error
                                       : eng::LogLevel::Info);
    if (!o.headless) {
        // The display matters only when a window is wanted, so a headless run also works where
        // there is none.
        if (std::string problem = eng::displayProblem(); !problem.empty()) {
            std::cerr << "nasma: " << problem << "; --headless runs without a window\n";
            return 1;
        }
    }
    eng::EngineOptions eo;
    eo.headless = o.headless;
    eo.virtualTime = o.virtualTime;
    eo.device = o.device;
    eo.docsDir = o.docsDir;
    eo.resDir = o.resDir;
    eo.argv0 = argv[0];
    eo.windowScale = o.windowScale;
    eo.fps = config::fps;
    eo.windowTitle = "نسمة";
    eo.windowIcon = "icons/nasma.png";
    if (!o.deviceTime.empty()) {
        auto ms = calendar::deviceTimeToEpochMs(o.deviceTime);
        if (!ms) {
            std::cerr << "nasma: --device-time takes \"YYYY-MM-DD HH:MM:SS\" (local time)\n";
            return 2;
        }
        eo.startWallMs = *ms;
    }
    // A documents directory we cannot use would look like a fresh install and lose the player's
    // progress at the first write: stop instead.
    std::string docs = eo.docsDir.empty() ? eng::defaultDocsDir() : eo.docsDir;
    if (std::string problem = eng::prepareDocsDir(docs); !problem.empty()) {
        std::cerr << "nasma: the documents directory " << docs << " " << problem << "\n";
        return 1;
    }
    eng::Engine engine(eo);

    // The shell, in its start-up order.
    app_context::useEngine(engine);
    // The file is loaded first and the command line's values are laid over it; the other way
    // round, loading could replace them.
    build_settings::load(eng::joinPath(eng::dirs().res, "settings.json"));
    useBackendOptions(o);
    // An empty list means every value was accepted. Otherwise the first message is printed and the
    // run ends there.
    for (const auto& e : app_configuration::setCommandLineValues(o.sets)) {
        std::cerr << "nasma: " << e << "\n";
        return 2;
    }
    auto& scenes = engine.scenes();
    // Must come before the hasScene question below, which decides the first scene.
    registerAllScenes(scenes);
    StartUpOptions so;
    so.timeUrl = o.timeUrl;
    so.seed = o.seed;
    so.launchNotification = o.launchNotification;
    so.adsFile = o.adsFile;
    so.consent = o.consent;
    // The way in: the main menu once it exists, the demo until then or when asked for.
    if (o.demo || !scenes.hasScene("scene_main_menu")) so.firstScene = "demo";
    // Held in a local until runApp returns, so it lasts through the script and the engine's loop,
    // and goes before the engine, which was made earlier.
    auto clock = startUp(engine, so);

    if (!o.script.empty()) {
        int rc;
        if (o.script == "-") {
            rc = eng::Automation::instance().runScript(engine, std::cin);
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::cerr << "nasma: cannot read script " << o.script << "\n";
                return 2;
            }
            rc = eng::Automation::instance().runScript(engine, in);
        }
        // A failed script ends the run even with a window. After a good one a windowed game plays
        // on from where the script left it, unless the script made the engine quit.
        if (rc != 0 || o.headless || engine.quitting()) return rc;
    }
    // Without a window and without a script nothing would drive the game, so it says so and ends
    // as a success.
    if (o.headless) {
        std::cerr << "nasma: headless without a script has nothing to do\n";
        return 0;
    }
    return engine.run();
}

}  // namespace app
