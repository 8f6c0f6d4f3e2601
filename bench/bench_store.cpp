// Cost of one `set` on a store of 300 keys: the whole table is encoded (and scrambled) and
// the file replaced through a temporary file, fsync and rename. Also the in-memory part alone.
#include "engine/core/source_dir.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

namespace {

struct Docs {
    Docs() {
        dir = (std::filesystem::temp_directory_path() / "nasma-bench-store").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        app_context::Context c;
        c.docsDir = dir;
        app_context::set(c);
    }
    ~Docs() { std::filesystem::remove_all(dir); }
    std::string dir;
};

// 300 keys shaped like the board fill records: an id and a digit per cell.
void fill(comm_datasaver::Store& s) {
    for (int i = 0; i < 300; ++i)
        s.set("puzzle_" + std::to_string(i), {{"cells", std::string(60, char('0' + i % 3))}, {"solved", i % 7}}, true);
    s.save();
}

void setOne(benchmark::State& state, bool encrypted, bool write) {
    Docs docs;
    comm_datasaver::Store s("bench_store", encrypted);
    fill(s);
    int i = 0;
    for (auto _ : state)
        s.set("puzzle_" + std::to_string(i++ % 300), {{"cells", std::string(60, '1')}, {"solved", i}}, !write);
    state.counters["file_bytes"] = double(ioUtils::readFile("bench_store").value_or("").size());
}

void BM_StoreSet300Plain(benchmark::State& st) { setOne(st, false, true); }
void BM_StoreSet300Scrambled(benchmark::State& st) { setOne(st, true, true); }
void BM_StoreSet300NoWrite(benchmark::State& st) { setOne(st, false, false); }

void BM_StoreEncode300Scrambled(benchmark::State& state) {
    Docs docs;
    comm_datasaver::Store s("bench_store", true);
    fill(s);
    for (auto _ : state) benchmark::DoNotOptimize(ioUtils::encodeObj(comm_datasaver::toFileLayout(s.data()), true));
}

BENCHMARK(BM_StoreSet300Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSet300Scrambled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSet300NoWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreEncode300Scrambled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
