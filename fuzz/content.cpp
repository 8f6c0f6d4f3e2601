// The content file: read with its problems said, then checked against the board rules.
#include <cstdint>
#include <string>
#include "content/contentRules.h"
#include "content/contentTable.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed because the input has no terminating zero and may hold zero bytes
    // inside.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<contentTable::Problem> problems;
    auto table = contentTable::parse(text, &problems);
    for (auto& p : contentRules::check(table)) contentTable::describe(p);
    // Clues are built whatever problems were reported above, so positions and picture paths are
    // also worked out for rows that break the rules.
    for (auto& b : table.boards)
        for (auto& r : b.clues) {
            clue c(b.puzzleId, r);
            c.getPositions();
            clue::picturePath(r.q);
        }
    return 0;
}
