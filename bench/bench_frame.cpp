// Frame cost of a board-like scene: 110 image tiles with a letter each and 20 running
// transitions, headless on the software renderer at 450 x 800 pixels. Also reports the time
// from process start to the first drawn frame.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine/text/text_layout.h"

namespace {

using namespace eng;
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_processStart = SteadyClock::now();

std::unique_ptr<Engine> makeEngine() {
    EngineOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.audio = false;
    o.pixelWidth = 450;
    o.pixelHeight = 800;
    o.docsDir = (std::filesystem::temp_directory_path() / "nasma-bench-frame").string();
    auto e = std::make_unique<Engine>(o);
    e->setContentSize(800, 1422);
    return e;
}

// Returns the tiles that the transitions move.
std::vector<ObjectPtr> buildBoard(Engine& e) {
    const char* letters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص", "ض"};
    auto& layer = e.stage().scenes();
    auto bg = layer.add<Image>("demo/picture.png", 800, 1422);
    bg->setAnchor(0, 0);
    auto board = layer.add<Group>();
    board->setPosition(40, 200);
    std::vector<ObjectPtr> tiles;
    for (int i = 0; i < 110; ++i) {
        int r = i / 10, c = i % 10;
        auto cell = board->add<Group>();
        cell->setPosition(36 + c * 72.f, 36 + r * 72.f);
        auto img = cell->add<Image>("demo/mask_rounded.png", 68, 68);
        img->tint = {0.9f, 0.8f, 0.5f, 1};
        auto t = cell->add<Text>(letters[i % 15], "AdobeArabic-Bold", 44);
        t->setColor({0.1f, 0.2f, 0.4f, 1});
        tiles.push_back(cell);
    }
    return tiles;
}

void startTransitions(Engine& e, std::vector<ObjectPtr>& tiles) {
    while (e.transitions().size() < 20) {
        size_t k = e.transitions().size();
        // As on the board: tiles fly and grow, highlights fade, a few stars land turning.
        TweenProps p;
        auto& tile = tiles[(k * 37 + size_t(e.clock().uptimeMs())) % tiles.size()];
        p.xScale = (k % 2) ? 1.2f : 1.f;
        p.yScale = p.xScale;
        p.alpha = (k % 3) ? 0.6f : 1.f;
        p.x = tile->x + ((k % 4) ? 3.f : -3.f);
        if (k < 3) p.rotation = float(20 + k * 7);
        TweenOptions o;
        o.time = 400 + int64_t(k) * 20;
        o.easing = easing::inOutSine;
        e.transitions().to(tile, p, o);
    }
}

void BM_FirstFrame(benchmark::State& state) {
    // From process start only once: the first repetition's figure is the cold start, and later
    // repetitions report it again instead of adding their predecessors' time. Each repetition
    // also times its own engine start, board build and first draw.
    static double startToFirstMs = -1;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        auto e = makeEngine();
        auto tiles = buildBoard(*e);
        e->drawFrame();
        auto t1 = SteadyClock::now();
        if (startToFirstMs < 0) startToFirstMs = std::chrono::duration<double, std::milli>(t1 - g_processStart).count();
        state.counters["start_to_first_frame_ms"] = startToFirstMs;
        state.counters["engine_to_first_frame_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(1);

void BM_BoardFrame(benchmark::State& state) {
    auto e = makeEngine();
    auto tiles = buildBoard(*e);
    e->drawFrame();
    uint64_t shapedBefore = text::shapeCount();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        startTransitions(*e, tiles);
        e->advance(33);  // update: timers and transitions over one frame
        e->drawFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["reshaped"] = double(text::shapeCount() - shapedBefore);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    // The first-frame benchmark is registered first, so it runs before anything else warms up.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
