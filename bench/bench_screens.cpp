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
// --window plays in a desktop window instead (DISPLAY must name one, e.g. Xvfb's;
// scripts/bench-window.sh starts one) and names how the window is drawn; the process's CPU time
// per frame is printed beside the thread's, since a GL driver may draw on threads of its own.
// SDL_RENDER_BATCHING=0 in the environment turns SDL's render batching off.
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

// play MS: MS of play, a frame drawn whenever one is due.
std::string play(eng::Engine& e, const std::vector<std::string>& a) {
    if (a.size() != 1) return "play takes MS";
    for (int t = std::atoi(a[0].c_str()); t > 0; t -= 33) {
        e.advance(33);
        if (e.frameDue()) e.drawFrame();
    }
    return "";
}

// `window`: "" headless, "fit" the game's own window size, else the window's scale.
int runDevice(const std::string& device, const std::string& window) {
    fs::path dir = fs::temp_directory_path() / ("nasma-bench-screens-" + std::to_string(getpid()));
    fs::create_directories(dir / "docs");
    fs::path script = dir / "route.txt";
    {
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
             "benchFrames puzzle 150\n"
             "quit\n";
    }
    eng::Automation::instance().addStep("benchFrames", benchFrames, "benchFrames NAME FRAMES");
    eng::Automation::instance().addStep("play", play, "play MS");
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
    if (argc == 4 && std::string(argv[1]) == "--device-run") return runDevice(argv[2], argv[3]);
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
        std::string cmd = "'" + self + "' --device-run '" + d + "' '" + window + "' 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return 1;
        char line[512];
        while (std::fgets(line, sizeof line, p))
            if (std::string(line).rfind(kTag, 0) == 0) std::printf("  %s", line + std::string(kTag).size());
        if (pclose(p) != 0) rc = 1;
    }
    return rc;
}
