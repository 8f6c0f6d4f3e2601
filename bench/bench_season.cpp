// Time for the game's maker to get a new season: `nasma-tool season build` of thirty boards
// from the shipped clue bank, the way it is run by hand (a process of its own, the bank read
// from disk, the content written and checked). Target: one minute at most.
#include "engine/core/source_dir.h"
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// nasma-tool is built beside the benchmarks.
std::string toolPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "nasma-tool").string();
}

void BM_SeasonBuild(benchmark::State& state) {
    std::string source = NASMA_SOURCE_DIR;
    std::string out = (std::filesystem::temp_directory_path() /
                       ("nasma-season-bench-" + std::to_string(::getpid()) + ".json"))
                          .string();
    std::string cmd = "'" + toolPath() + "' --res '" + source + "/res' season build '" + source +
                      "/tools/season/bank.json' '" + out + "' --seed " + std::to_string(state.range(0)) +
                      " > /dev/null 2>&1";
    for (auto _ : state) {
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("season build failed");
            break;
        }
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_SeasonBuild)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
