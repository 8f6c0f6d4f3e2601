/*
 * Keeps the settings rows in one list and gives callers a sorted copy.
 */
#include "scenes/menus/settingsMore.h"
#include <algorithm>

namespace settingsMore {

namespace {

// Built on first use, so it exists for whichever static initialiser registers first.
std::vector<Row>& registry() {
    static std::vector<Row> r;
    return r;
}

}  // namespace

bool addRow(Row row) {
    registry().push_back(std::move(row));
    return true;
}

std::vector<Row> rows() {
    std::vector<Row> r = registry();
    std::stable_sort(r.begin(), r.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
    return r;
}

}  // namespace settingsMore
