/*
 * Keeps one finite number per clue in the season store.
 */
#include "scenes/puzzle/clueHintsState.h"
#include <cmath>
#include "seasons/seasonStore.h"
#include "storage/comm_datasaver.h"

namespace clueHintsState {
namespace {
seasons::SeasonStore store(kFileName, false);
}

double get(const std::string& clueId) {
    auto v = store->get(clueId);
    if (!v.is_number()) return 0;
    double d = v.get<double>();
    return std::isfinite(d) ? d : 0;
}

// An empty, NaN or infinite value is stored as null, which get() reads back as 0.
void set(const std::string& clueId, std::optional<double> value) {
    if (value && std::isfinite(*value)) store->set(clueId, *value);
    else store->set(clueId, nullptr);
}

}  // namespace clueHintsState
