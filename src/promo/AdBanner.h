#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"

// The row of three of the maker's games shown over the level-complete panel, on a dialog of its
// own when asked.
namespace AdBanner {

struct RowOptions {
    float x = 0, y = 0;
    float height = 200;
    std::string from = "bottom";  // or "top": the edge the icons fly in from
    bool addOverlay = false;      // the shade, the dialog behind the icons and a Back handler
    int64_t showAfter = 0;
    std::optional<int64_t> hideAfter;
};
// The row of three in parent (the top layer when null); a row already up is removed first.
// With one or two games in the list the row takes the built-in ones; with none there is no row.
void show(eng::Group* parent, const RowOptions& options);
// The icons fall away after the delay and the row goes.
void hide(int64_t delayMs);
// The row goes at once.
void remove();
bool rowShown();
// How far a row of that height reaches above and below its centre, its dialog included.
struct Reach {
    float above = 0, below = 0;
};
Reach reach(float height, bool overlay);

// For the automation dump: the row's games, the tile's pick, the icons downloading.
nlohmann::json dump();

// Forgets the run's state (tests).
void reset();

}  // namespace AdBanner
