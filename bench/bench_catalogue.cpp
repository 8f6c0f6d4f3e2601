// Time to build the catalogue of a thirty-board content (20 clues on 11 x 10 boards, as the
// first board), as the first scene that needs it does: read the content file, read the
// players' progress stores, build every clue and board and the pack. Target: 5 ms at most.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "model/crosswordDB.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

namespace {

using nlohmann::json;

const char* kLetters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
                          "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};

std::string word(int seed, int len) {
    std::string w;
    for (int i = 0; i < len; ++i) w += kLetters[(seed * 7 + i * 5) % 28];
    return w;
}

// A question of a few words, 40 letters or so, as most text questions are.
std::string question(int seed) {
    std::string q = "ما هو";
    for (int w = 0; w < 8; ++w) q += " " + word(seed + w, 3 + (seed + w) % 4);
    return q + "؟";
}

// Thirty boards of 11 rows and 10 columns with 20 clues each: across words on odd rows, down
// words on even columns.
json content() {
    json boards = json::array();
    for (int b = 1; b <= 30; ++b) {
        json clues = json::array();
        for (int k = 0; k < 20; ++k) {
            bool down = k >= 10;
            int len = 3 + (k + b) % 5;
            json c = {{"r", down ? 1 + k % 4 : 1 + 2 * (k % 6)},
                      {"c", down ? 2 + 2 * (k % 5) : 10},
                      {"a", word(b * 20 + k, len)},
                      {"q", k % 4 == 0 ? "flg/country" + std::to_string(k) + ".png" : question(b * 20 + k)},
                      {"t", "معلومات عامة"},
                      {"e", word(k, 10)}};
            if (down) c["d"] = 2;
            if (k % 7 == 0) c["sp"] = true;
            clues.push_back(c);
        }
        boards.push_back({{"puzzleId", "r2_" + std::to_string(b)}, {"rows", 11}, {"cols", 10}, {"clues", clues}});
    }
    return {{"headings", {"خرائط ودول", "سيارات", "معلومات عامة"}}, {"puzzles", boards}};
}

class Setup {
public:
    Setup() {
        dir = (std::filesystem::temp_directory_path() / "nasma-bench-catalogue").string();
        std::filesystem::remove_all(dir);
        eng::makeDirs(dir);
        app_context::set({nullptr, nullptr, nullptr, dir});
        eng::writeFileAtomic(eng::joinPath(dir, "puzzles.json"), content().dump());
        crosswordDB::setContentPath(eng::joinPath(dir, "puzzles.json"));
        crosswordDB::setRamadanModeSource([] { return true; });
        // A player half way through the month: progress on 15 boards, decoys taken on 40 clues.
        json stats = json::object(), clues = json::object();
        for (int b = 1; b <= 15; ++b)
            stats["r2_" + std::to_string(b)] = {{"content", std::string(110, '1')}, {"solved", 20}};
        for (int b = 1; b <= 20; ++b)
            for (int k : {1, 3})
                clues["r2_" + std::to_string(b) + ":" + std::to_string(1 + 2 * k) + "-10"] = word(k, 6);
        eng::writeFileAtomic(eng::joinPath(dir, "puzzles_stats_file"), stats.dump());
        eng::writeFileAtomic(eng::joinPath(dir, "clues_stats_file"), clues.dump());
    }
    ~Setup() { std::filesystem::remove_all(dir); }
    std::string dir;
};

Setup& setup() {
    static Setup s;
    return s;
}

// First use in a run: the stores and the content are read from their files.
void BM_CatalogueFirstUse(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        comm_datasaver::reloadAll();
        crosswordDB::reset();
        benchmark::DoNotOptimize(crosswordDB::packs().size());
    }
    state.counters["boards"] = double(crosswordDB::puzzles().size());
}
BENCHMARK(BM_CatalogueFirstUse)->Unit(benchmark::kMillisecond);

// The building alone, from a parsed content and open stores.
void BM_CatalogueBuild(benchmark::State& state) {
    setup();
    contentTable::Table table = contentTable::parse(content().dump());
    crosswordDB::build(table, true);  // opens the stores
    for (auto _ : state) benchmark::DoNotOptimize(crosswordDB::build(table, true).packs.size());
}
BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMillisecond);

// The cells, letters and solved counts of every board, as the days and board scenes first ask.
void BM_CatalogueFirstRecount(benchmark::State& state) {
    setup();
    contentTable::Table table = contentTable::parse(content().dump());
    for (auto _ : state) {
        state.PauseTiming();
        auto cat = crosswordDB::build(table, true);
        state.ResumeTiming();
        for (auto& b : *cat.puzzles) b->updateNumOfSolvedClues();
    }
}
BENCHMARK(BM_CatalogueFirstRecount)->Unit(benchmark::kMicrosecond);

// Reading the content's text alone, and a whole-document JSON parse of it for comparison.
void BM_ContentParse(benchmark::State& state) {
    setup();
    std::string text = content().dump();
    for (auto _ : state) benchmark::DoNotOptimize(contentTable::parse(text).boards.size());
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ContentParse)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
    std::string text = content().dump();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text).size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
