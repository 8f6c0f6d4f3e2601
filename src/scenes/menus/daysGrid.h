#pragma once
// The days scene's grid: a tile for each day of the pack, open or locked, with its moon and its
// stars (the ones just won grow in), then the prize-draw tile and the tile of the game's first
// part. A tile shows itself pressed while touched; a drag from it scrolls the days instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"
#include "scenes/menus/scrollArea.h"

class packInfo;
class grid;

namespace daysGrid {

inline constexpr int64_t kStarStepMs = 300;  // between the new stars growing in

struct Tile {
    int day;
    bool open, current;
    int stars;
    eng::GroupPtr group;
};

struct Options {
    const packInfo* pack = nullptr;  // none: no day tiles
    std::optional<int> ramadanDay;   // today's tile
    bool ramadanMode = true;
    std::optional<int> newStarsLevel;  // the board just left, whose new stars grow in
    int starsGranted = 0;              // how many it has just won
    int totalStars = 0;                // the prize tile takes a tap from this many on
    std::function<void(int day)> onOpen;
    std::function<void()> onLocked;
    std::function<void(bool eligible)> onPrize;
    std::function<void()> onFirstPart;
};

// The grid in the scroll area's content, its first row one gap below the top, and the area's
// height made to take it; the day tiles go into `tiles` in order.
std::shared_ptr<grid> build(const ScrollAreaPtr& scroll, const Options& options, std::vector<Tile>& tiles);

// day, open, current, stars and centre of every day tile, for the automation dump.
nlohmann::json dump(const std::vector<Tile>& tiles);

}  // namespace daysGrid
