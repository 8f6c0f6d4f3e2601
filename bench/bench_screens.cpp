// Frame cost of the real screens: the game itself, headless on the software renderer and
// virtual time, driven through the automation along menu → days (Ramadan, 30 tiles) → board 1
// (during and after its fly-in) → the puzzle of a picture clue, on each device. Between the timed
// screens the game plays as in a window (33 ms steps, a frame drawn whenever one is due), so the
// transitions and entry animations are drawn and count in the peak RSS. Per screen it
// prints the median and 95th-percentile ms per frame (update and draw) and the process's peak
// RSS so far. Each device runs in a process of its own, so its peak RSS is its own. Every timed
// frame is drawn in full, whether or not anything on screen changed. The thread's CPU time per
// frame is printed too: on a busy machine it moves less than the wall clock.
//   bench_bench_screens [--window] [--window-scale F] [DEVICE...]      (default: iphone8 ipad)
//   bench_bench_screens --shots DIR [DEVICE...]   screenshots of the routes' screens instead
// --window plays in a desktop window instead (DISPLAY must name one, e.g. Xvfb's;
// scripts/bench-window.sh starts one) and names how the window is drawn; the process's CPU time
// per frame is printed beside the thread's, since a GL driver may draw on threads of its own.
// SDL_RENDER_BATCHING=0 in the environment turns SDL's render batching off.
// After the resting screens come the routes a player takes (a drag of the days list and its
// release, menu → days and Back, the hints store from the puzzle's header, its video row, the
// camera clue's shutter, the prize dialog while typing, the stars congratulation, the "P1" card,
// the level-completed panel with the games row, the offer wall on android), each played as the
// window's loop plays it: 33 ms ticks, a frame drawn only when one is due, every tick that drew
// timed (update and draw). Per route: median, p95 and max ms, and the peak RSS so far. The
// prize dialog's route runs in a process of its own after the others (its peak RSS is its own).
// NASMA_BENCH_EACH=1 prints every timed frame of a route too.
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no) only the timed frames are
// counted, one dump per screen; NASMA_BENCH_FRAMES=N times N frames a screen instead, after
// NASMA_BENCH_WARMUP frames (default 0) drawn and not counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>
#include <SDL.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif
#include "app/app_main.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/display/image_cache.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "scenes/board/boardCelebrations.h"
#include "services/services.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "bench-screens ";

double peakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How the window is drawn: its renderer as SDL names it, or its surface when the frame is drawn
// apart and put there; SDL's batching hint and the window's size. "" headless.
std::string windowRenderer() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (!w) continue;
        SDL_Renderer* r = SDL_GetRenderer(w);
        SDL_RendererInfo info{};
        std::string how = r && SDL_GetRendererInfo(r, &info) == 0 ? std::string("renderer ") + info.name
                                                                  : std::string("window surface");
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        const char* batching = SDL_GetHint(SDL_HINT_RENDER_BATCHING);
        char line[256];
        std::snprintf(line, sizeof line, "%s, batching %s, video %s, window %d x %d", how.c_str(),
                      batching ? batching : "default", SDL_GetCurrentVideoDriver(), ww, wh);
        return line;
    }
    return "";
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// One frame of 33 ms: an update and a draw of the whole scene.
void frame(eng::Engine& e) {
    e.advance(33);
    e.drawFrame();
}

// benchFrames NAME N: N frames, each timed.
std::string benchFrames(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 2) return "benchFrames takes NAME FRAMES";
    int n = std::max(1, envInt("NASMA_BENCH_FRAMES", std::atoi(a[1].c_str())));
    for (int i = envInt("NASMA_BENCH_WARMUP", 0); i > 0; --i) frame(e);
    static bool named = false;
    if (!named) {
        named = true;
        std::string r = windowRenderer();
        if (!r.empty()) std::printf("%s%s\n", kTag, r.c_str());
    }
    std::vector<double> ms, cpu, all;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        frame(e);
        cpu.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0);
        all.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(a[0].c_str());
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(all.begin(), all.end());
    double median = ms[ms.size() / 2];
    double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    auto& images = e.renderer().context().images();
    std::printf(
        "%s%-12s median %6.2f ms  p95 %6.2f ms  cpu %6.2f ms (process %6.2f)  peak RSS %6.1f MB  (decoded %5.1f MB, "
        "%3zu copies %5.1f MB)\n",
        kTag, a[0].c_str(), median, p95, cpu[cpu.size() / 2], all[all.size() / 2], peakRssMb(),
        double(eng::ImageCache::instance().heldBytes()) / 1048576.0, images.count(),
        double(images.bytes()) / 1048576.0);
    // NASMA_BENCH_COPIES=N: the N largest copies held, to see where the memory goes.
    if (const char* top = std::getenv("NASMA_BENCH_COPIES")) {
        auto held = images.held();
        std::sort(held.begin(), held.end(), [](auto& x, auto& y) { return x.bytes > y.bytes; });
        held.resize(std::min(held.size(), size_t(std::max(0, std::atoi(top)))));
        for (auto& c : held)
            std::printf("%s    %6.2f MB %5d x %-5d%s %s\n", kTag, double(c.bytes) / 1048576.0, c.w, c.h,
                        c.turned ? " turned" : "       ", c.path.c_str());
    }
    std::fflush(stdout);
    return "";
}

// The route being timed: the ticks that drew a frame, wall and thread CPU ms.
struct Route {
    std::string name;
    std::vector<double> ms, cpu;
};
Route* g_route = nullptr;

// One tick of the window's loop: an update, and a draw when one is due.
void tick(eng::Engine& e) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    e.advance(33);
    if (!e.frameDue()) return;
    e.drawFrame();
    if (!g_route) return;
    g_route->cpu.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0);
    g_route->ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (std::getenv("NASMA_BENCH_EACH"))
        std::printf("%s    %s frame %.2f ms at %lld ms\n", kTag, g_route->name.c_str(), g_route->ms.back(),
                    (long long)e.clock().uptimeMs());
}

// play MS: MS of play, a frame drawn whenever one is due.
std::string play(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 1) return "play takes MS";
    for (int t = std::atoi(a[0].c_str()); t > 0; t -= 33) tick(e);
    return "";
}

// drag X1 Y1 X2 Y2 MS: a finger pressed at X1 Y1, moved to X2 Y2 over MS a tick at a time,
// and lifted there.
std::string drag(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 5) return "drag takes X1 Y1 X2 Y2 MS";
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = float(std::atof(a[size_t(i)].c_str()));
    const int steps = std::max(1, std::atoi(a[4].c_str()) / 33);
    // The window asks for a frame on every touch it passes on.
    e.input().touch(eng::TouchPhase::Began, v[0], v[1]);
    e.requestFrame();
    for (int i = 1; i <= steps; ++i) {
        tick(e);
        float k = float(i) / float(steps);
        e.input().touch(eng::TouchPhase::Moved, v[0] + (v[2] - v[0]) * k, v[1] + (v[3] - v[1]) * k);
        e.requestFrame();
    }
    tick(e);
    e.input().touch(eng::TouchPhase::Ended, v[2], v[3]);
    e.requestFrame();
    return "";
}

// route NAME ... endRoute: times the frames drawn in between.
std::string route(eng::Engine&, const std::vector<std::string>& a) {
    if (a.size() != 1) return "route takes NAME";
    delete g_route;
    g_route = new Route{a[0], {}, {}};
    CALLGRIND_TOGGLE_COLLECT;
    return "";
}

double at(const std::vector<double>& sorted, size_t percent) {
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
}

std::string endRoute(eng::Engine&, const std::vector<std::string>&) {
    if (!g_route) return "endRoute without a route";
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(g_route->name.c_str());
    auto& ms = g_route->ms;
    auto& cpu = g_route->cpu;
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%s%-15s median %6.2f ms  p95 %6.2f ms  max %6.2f ms  cpu %6.2f ms  frames %4zu  peak RSS %6.1f MB\n",
                kTag, g_route->name.c_str(), at(ms, 50), at(ms, 95), ms.empty() ? 0 : ms.back(), at(cpu, 50), ms.size(),
                peakRssMb());
    std::fflush(stdout);
    delete g_route;
    g_route = nullptr;
    return "";
}

// overlay NAME [KEY=JSON ...]: an overlay shown straight away with its parameters.
std::string overlay(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.empty()) return "overlay takes NAME [KEY=JSON ...]";
    eng::SceneOptions o;
    for (size_t i = 1; i < a.size(); ++i) {
        auto eq = a[i].find('=');
        if (eq == std::string::npos) return "overlay parameters are KEY=JSON";
        o.params[a[i].substr(0, eq)] = nlohmann::json::parse(a[i].substr(eq + 1), nullptr, false);
    }
    return e.scenes().showOverlay(a[0], o) ? "" : "no overlay \"" + a[0] + "\"";
}

// tapArea NAME: a tap on the middle of an object of that name, a touch area that does not show too.
std::string tapArea(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 1) return "tapArea takes NAME";
    auto o = e.stage().root().find(a[0]);
    if (!o) return "no object named \"" + a[0] + "\"";
    eng::RectF b = o->contentBounds();
    e.input().touch(eng::TouchPhase::Began, b.x + b.w / 2, b.y + b.h / 2);
    e.advance(0);
    e.input().touch(eng::TouchPhase::Ended, b.x + b.w / 2, b.y + b.h / 2);
    e.requestFrame();
    return "";
}

// showAd PLACEMENT: the placement's full-screen ad, loaded first when it must be.
std::string showAd(eng::Engine&, const std::vector<std::string>& a) {
    if (a.size() != 1) return "showAd takes PLACEMENT";
    services::get().fullscreenAds().show(a[0], false);
    return "";
}

// levelPanel / levelPanelClose: the level-completed panel with the maker's games row.
std::shared_ptr<eng::Group> g_panel;
std::string levelPanel(eng::Engine& e, const std::vector<std::string>&) {
    boardCelebrations::PanelOptions o;
    o.gift = 3;
    o.chance = 0;  // the games row shows
    g_panel = boardCelebrations::showLevelCompletedPanel(e.stage().root(), o);
    return g_panel ? "" : "no panel";
}
std::string levelPanelClose(eng::Engine&, const std::vector<std::string>&) {
    if (g_panel) g_panel->removeSelf();
    g_panel.reset();
    return "";
}

// `window`: "" headless, "fit" the game's own window size, else the window's scale.
// Screenshots of the screens the routes draw, to compare two builds (scripts/compare-screens.sh):
// the days list while the finger is down, the stars congratulation and the "P1" card.
void writeShots(std::ofstream& s, const std::string& out, const std::string& device) {
    const std::string at = out + "/" + device + "-";
    s << "play 4000\ntapName mainMenu.play\nplay 3000\n"
         "touch began 400 1000\nplay 100\ntouch moved 400 900\nplay 100\ntouch moved 400 760\nplay 100\n"
         "screenshot "
      << at << "days-drag.png\ntouch ended 400 760\nplay 3000\n"
      << "overlay popup_starsCong numOfStars=41\nplay 3300\nscreenshot " << at << "stars-cong.png\n"
      << "play 3000\nkey back\nplay 1000\nshowAd P1\nplay 3000\nscreenshot " << at << "ad-card.png\nquit\n";
}

// The prize dialog with the keyboard up while a name is typed, in a run of its own: with the
// prize draw on, the menu greets a first start with its announcement.
void writePrizeRoute(std::ofstream& s) {
    s << "play 4000\ntapText \"رائع !\"\nplay 1000\ntapName mainMenu.play\nplay 3000\n"
         "route prize-keys\ntapName days.prize\nplay 600\ntapName positive\nplay 900\n"
         "tapName prize.field.name\nplay 600\n";
    for (char c : std::string("Mohamed Ali"))
        s << "type " << (c == ' ' ? std::string("\" \"") : std::string(1, c)) << "\nplay 200\n";
    s << "endRoute\nquit\n";
}

// `mode`: "" the timed route, "prize" the prize dialog's, else a folder for the screenshots.
int runDevice(const std::string& device, const std::string& window, const std::string& mode = "") {
    fs::path dir = fs::temp_directory_path() / ("nasma-bench-screens-" + std::to_string(getpid()));
    fs::create_directories(dir / "docs");
    fs::path script = dir / "route.txt";
    if (mode == "prize") {
        std::ofstream s(script);
        writePrizeRoute(s);
    } else if (!mode.empty()) {
        std::ofstream s(script);
        writeShots(s, mode, device);
    } else {
        std::ofstream s(script);
        s << "play 4000\n"
             "benchFrames menu 150\n"
             "tapName mainMenu.play\n"
             "play 3000\n"
             "benchFrames days 150\n"
             "goto scene_board levelNum=1\n"
             "benchFrames board-flyin 30\n"
             "play 4000\n"
             "benchFrames board 150\n"
             "goto scene_puzzle levelNum=1 clueId=\"c_1:8-8\"\n"
             "play 2500\n"
             "benchFrames puzzle 150\n";
        // The routes, after the resting screens so that those keep their figures.
        s << "route store\ntapArea coinsZone\nplay 2500\nendRoute\n"
             "route video\ntapName store.row.video\nplay 7000\nendRoute\n"
             "key back\nplay 1500\n"
             "route shutter\ntapText \"وسّع العدسة\"\nplay 3000\nendRoute\n"
             "goto scene_main_menu\nplay 4000\n"
             "route menu-days\ntapName mainMenu.play\nplay 3000\nendRoute\n"
             "route days-drag\ndrag 400 1000 400 400 660\nplay 2500\nendRoute\n"
             // At rest more than a second before Back, as a player who looked at the days.
             "play 1500\n"
             "route back-menu\nkey back\nplay 3000\nendRoute\n"
             "goto scene_levels\nplay 3000\n"
             "route stars-cong\noverlay popup_starsCong numOfStars=41\nplay 3300\nendRoute\n"
             "play 3000\nkey back\nplay 1000\n"
             "route ad-card\nshowAd P1\nplay 8000\nendRoute\n"
             // The card holds still, so the loop draws it seldom: drawn in full, each frame.
             "benchFrames ad-card-each 240\n"
             "adClose\nplay 1000\n"
             "goto scene_board levelNum=1\nplay 4000\n"
             "route level-panel\nlevelPanel\nplay 4000\nendRoute\n"
             "levelPanelClose\n";
        if (device.rfind("android", 0) == 0)
            s << "goto scene_puzzle levelNum=1 clueId=\"c_1:8-8\"\nplay 2500\ntapArea coinsZone\nplay 2500\n"
                 "route offerwall\ntapName store.row.offerwall\nplay 4000\nendRoute\n";
        s << "quit\n";
    }
    eng::Automation::instance().addStep("benchFrames", benchFrames, "benchFrames NAME FRAMES");
    auto& steps = eng::Automation::instance();
    steps.addStep("play", play, "play MS");
    steps.addStep("drag", drag, "drag X1 Y1 X2 Y2 MS");
    steps.addStep("route", route, "route NAME");
    steps.addStep("endRoute", endRoute, "endRoute");
    steps.addStep("overlay", overlay, "overlay NAME [KEY=JSON ...]");
    steps.addStep("tapArea", tapArea, "tapArea NAME");
    steps.addStep("showAd", showAd, "showAd PLACEMENT");
    steps.addStep("levelPanel", levelPanel, "levelPanel");
    steps.addStep("levelPanelClose", levelPanelClose, "levelPanelClose");
    std::vector<std::string> args = {"nasma",
                                     "--virtual-time",
                                     "--quiet",
                                     "--time-url",
                                     "device",
                                     "--device-time",
                                     "2025-03-05 12:00:00",
                                     "--set",
                                     "ramadanStart=\"1 March 2025 00:00:01\"",
                                     "--seed",
                                     "7",
                                     "--device",
                                     device,
                                     "--docs",
                                     (dir / "docs").string(),
                                     "--consent",
                                     "accept",
                                     "--script",
                                     script.string()};
    if (mode == "prize") args.insert(args.end(), {"--set", "prizeShowDate3=\"1 March 2025 00:00:01\""});
    if (window.empty()) args.insert(args.begin() + 1, "--headless");
    else if (window != "fit") args.insert(args.end(), {"--window-scale", window});
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    int rc = app::runApp(int(args.size()), argv.data());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--device-run")
        return runDevice(argv[2], argv[3], argc == 5 ? "prize" : "");
    // --shots DIR [DEVICE...]: the routes' screens as pictures, headless.
    if (argc >= 3 && std::string(argv[1]) == "--shots") {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::vector<std::string> devices(argv + 3, argv + argc);
        if (devices.empty()) devices = {"iphone8", "ipad"};
        fs::create_directories(argv[2]);
        int rc = 0;
        if (devices.size() == 1) return runDevice(devices[0], "", fs::absolute(argv[2]).string());
        // A process per device, as the timed runs.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        for (auto& d : devices)
            if (std::system(("'" + self + "' --shots '" + fs::absolute(argv[2]).string() + "' '" + d + "'").c_str()) != 0)
                rc = 1;
        return rc;
    }
    std::string window;  // "": headless, "fit": the game's own window size, else a scale
    std::vector<std::string> devices;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--window") {
            if (window.empty()) window = "fit";
        } else if (a == "--window-scale" && i + 1 < argc) {
            window = argv[++i];
        } else {
            devices.push_back(a);
        }
    }
    if (window.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (devices.empty()) devices = {"iphone8", "ipad"};
    std::string self = fs::read_symlink("/proc/self/exe").string();
    int rc = 0;
    for (auto& d : devices) {
        std::printf("%s\n", d.c_str());
        std::fflush(stdout);
        for (std::string extra : {"", " prize"}) {
            std::string cmd = "'" + self + "' --device-run '" + d + "' '" + window + "'" + extra + " 2>/dev/null";
            FILE* p = popen(cmd.c_str(), "r");
            if (!p) return 1;
            char line[512];
            while (std::fgets(line, sizeof line, p))
                if (std::string(line).rfind(kTag, 0) == 0) std::printf("  %s", line + std::string(kTag).size());
            if (pclose(p) != 0) {
                std::printf("  %s: the route stopped (run with --device-run %s '%s'%s to see why)\n", d.c_str(),
                            d.c_str(), window.c_str(), extra.c_str());
                rc = 1;
            }
        }
    }
    return rc;
}
