// Text layout cost: a cached text (every frame of a still screen) against a fresh one
// (a new clue or a changed counter), and drawing a layout into a bitmap.
#include <benchmark/benchmark.h>

#include "engine/text/text_layout.h"

using namespace eng::text;

namespace {

const char* const kSentence = "حل لغز رقم 12 في شهر رمضان مع العائلة والأصدقاء!";

Style clueStyle() {
    Style s;
    s.font = "CoconNextArabic-Light";
    s.size = 28;
    s.wrapWidth = 260;
    return s;
}

void BM_LayoutCached(benchmark::State& state) {
    const Style style = clueStyle();
    layout(kSentence, style);
    for (auto _ : state) benchmark::DoNotOptimize(layout(kSentence, style));
}
BENCHMARK(BM_LayoutCached);

void BM_LayoutUncached(benchmark::State& state) {
    const Style style = clueStyle();
    layout(kSentence, style);  // opens the fonts outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        clearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(layout(kSentence, style));
    }
}
BENCHMARK(BM_LayoutUncached);

void BM_Rasterize(benchmark::State& state) {
    const Style style = clueStyle();
    auto l = layout(kSentence, style);
    for (auto _ : state) benchmark::DoNotOptimize(rasterize(*l, style, 2.0f));
}
BENCHMARK(BM_Rasterize);

}  // namespace

BENCHMARK_MAIN();
