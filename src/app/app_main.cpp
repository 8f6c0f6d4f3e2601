#include "app/app_main.h"
#include <fstream>
#include <iostream>
#include "app/demo_scene.h"
#include "app/sceneRegistry.h"
#include "app/startup.h"
#include "calendar/clock_setup.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "platform/app_context.h"
#include "remote/comm_firebase_config.h"
#include <cstdlib>
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "engine/scene/scene_manager.h"

namespace app {

std::string usageText() {
    std::string s =
        "usage: nasma [options]\n"
        "  --device NAME        the simulated device (see --list-devices); default iphone8\n"
        "  --docs DIR           documents directory (default: $XDG_DATA_HOME/nasma)\n"
        "  --headless           no window; draw offscreen\n"
        "  --virtual-time       time moves only through script steps\n"
        "  --script FILE        run automation steps from FILE, '-' for standard input\n"
        "  --set NAME=JSON      a remote configuration value (repeatable)\n"
        "  --time-url URL       the network time source; 'device' takes the device clock\n"
        "  --device-time \"YYYY-MM-DD HH:MM:SS\"  start the device clock at that local time\n"
        "  --window-scale F     desktop window size over device pixels\n"
        "  --seed N             repeatable randomness (trays, fly-ins, picks)\n"
        "  --launch-notification JSON  start as if opened from a notification {\"type\",\"custom\"}\n"
        "  --ads FILE           the simulated ad networks' fill and delays (default res/ads.json)\n"
        "  --play-services N    the Google Play services version (default: the device's)\n"
        "  --parse-url URL      the Parse backend (its REST key from $NASMA_PARSE_REST_KEY)\n"
        "  --parse-app-id ID    the Parse application id\n"
        "  --demo               the engine demo scene\n"
        "  --verbose            debug lines on standard error too\n"
        "  --quiet              only errors on standard error\n"
        "  --list-devices       the device profiles\n"
        "script steps:\n";
    return s + eng::Automation::instance().usage();
}

bool parseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error, bool& help) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            dst = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--virtual-time") o.virtualTime = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--verbose") o.verbosity = 1;
        else if (a == "--quiet") o.verbosity = -1;
        else if (a == "--device") { if (!value(o.device)) return false; }
        else if (a == "--docs") { if (!value(o.docsDir)) return false; }
        else if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--time-url") { if (!value(o.timeUrl)) return false; }
        else if (a == "--device-time") { if (!value(o.deviceTime)) return false; }
        else if (a == "--ads") { if (!value(o.adsFile)) return false; }
        else if (a == "--parse-url") { if (!value(o.parseUrl)) return false; }
        else if (a == "--parse-app-id") { if (!value(o.parseAppId)) return false; }
        else if (a == "--play-services") {
            if (!value(v)) return false;
            size_t used = 0;
            long long n = -1;
            try { n = std::stoll(v, &used); } catch (...) { used = 0; }
            if (used != v.size() || n < 0 || n > 999999999) {
                error = "--play-services takes a whole number from 0 to 999999999";
                return false;
            }
            o.playServices = n;
        }
        else if (a == "--launch-notification") {
            if (!value(v)) return false;
            o.launchNotification = nlohmann::json::parse(v, nullptr, false);
            if (!o.launchNotification.is_object()) {
                error = "--launch-notification takes a JSON object, e.g. {\"type\":\"local\",\"custom\":{}}";
                return false;
            }
        } else if (a == "--set") {
            if (!value(v)) return false;
            if (v.find('=') == std::string::npos || v.front() == '=') {
                error = "--set takes NAME=JSON";
                return false;
            }
            o.sets.push_back(v);
        } else if (a == "--window-scale") {
            if (!value(v)) return false;
            // A window larger than eight times the device, or none at all, is a typing mistake.
            float f = 0;
            size_t used = 0;
            try { f = std::stof(v, &used); } catch (...) { used = 0; }
            if (used != v.size() || !(f >= 0.05f && f <= 8.f)) {
                error = "--window-scale takes a number from 0.05 to 8";
                return false;
            }
            o.windowScale = f;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                unsigned long long n = std::stoull(v, &used);
                if (used != v.size() || v.front() == '-' || n > 0xffffffffull) throw std::out_of_range(v);
                o.seed = static_cast<std::uint32_t>(n);
            } catch (...) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
        } else if (a == "--list-devices") {
            for (auto& p : eng::deviceProfiles())
                std::cout << p.name << "  " << p.platform << " " << p.model << " " << p.pixelWidth << "x"
                          << p.pixelHeight << " " << p.displayInchesHigh << "in" << (p.simulator ? " simulator" : "")
                          << "\n";
            help = true;
            error = "";
            return true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (!eng::findDeviceProfile(o.device)) {
        error = "unknown device " + o.device + " (see --list-devices)";
        return false;
    }
    return true;
}

// The backend the command line names replaces the build settings' one; the REST key comes from
// the environment only, so it is never on a command line or in a log.
static void useBackendOptions(const AppOptions& o) {
    if (!o.parseUrl.empty()) build_settings::set("/parse/serverUrl", o.parseUrl);
    if (!o.parseAppId.empty()) {
        build_settings::set("/parse/appId/ios", o.parseAppId);
        build_settings::set("/parse/appId/android", o.parseAppId);
    }
    if (const char* key = std::getenv("NASMA_PARSE_REST_KEY"); key && *key)
        build_settings::set("/parse/restKey", std::string(key));
    if (o.playServices) comm_firebase_config::setPlayServicesVersion(*o.playServices);
}

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions o;
    std::string err;
    bool help = false;
    if (!parseOptions(args, o, err, help)) {
        std::cerr << "nasma: " << err << "\n" << usageText();
        return 2;
    }
    if (help) {
        if (std::find(args.begin(), args.end(), "--list-devices") == args.end()) std::cout << usageText();
        return 0;
    }

    eng::setLogLevel(o.verbosity > 0 ? eng::LogLevel::Debug
                     : o.verbosity < 0 ? eng::LogLevel::Error
                                       : eng::LogLevel::Info);
    eng::EngineOptions eo;
    eo.headless = o.headless;
    eo.virtualTime = o.virtualTime;
    eo.device = o.device;
    eo.docsDir = o.docsDir;
    eo.argv0 = argv[0];
    eo.windowScale = o.windowScale;
    eo.fps = config::fps;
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
    build_settings::load(eng::joinPath(eng::dirs().res, "settings.json"));
    useBackendOptions(o);
    for (const auto& e : app_configuration::setCommandLineValues(o.sets)) {
        std::cerr << "nasma: " << e << "\n";
        return 2;
    }
    auto& scenes = engine.scenes();
    registerAllScenes(scenes);
    StartUpOptions so;
    so.timeUrl = o.timeUrl;
    so.seed = o.seed;
    so.launchNotification = o.launchNotification;
    so.adsFile = o.adsFile;
    // The way in: the main menu once it exists, the demo until then or when asked for.
    if (o.demo || !scenes.hasScene("scene_main_menu")) so.firstScene = "demo";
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
        if (rc != 0 || o.headless || engine.quitting()) return rc;
    }
    if (o.headless) {
        std::cerr << "nasma: headless without a script has nothing to do\n";
        return 0;
    }
    return engine.run();
}

}  // namespace app
