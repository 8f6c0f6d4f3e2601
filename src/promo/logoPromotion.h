#pragma once
#include <functional>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/display/geometry.h"

// The maker's logo at the bottom left of the main menu. When a promotion is due it wears a badge
// and may drop a header card; a tap then plays the promotion (a link, a text popup, a new-version
// popup or a downloaded picture). Without one it opens the maker's page. The logo belongs to no
// scene: it stays across scene changes until it is hidden.
namespace logoPromotion {

inline constexpr const char* kLink = "link";
inline constexpr const char* kText = "text";
inline constexpr const char* kNewVersion = "newVersion";
inline constexpr const char* kImage = "image";

inline constexpr const char* kImageFile = "promo";  // the downloaded picture, in the temporary directory
inline constexpr int64_t kImageTimeoutMs = 15000;

// Due while the player has solved enough levels and has not seen this promotion, and while a
// newer release is on offer.
bool isDue();

void show(float y, int64_t delayMs, bool onlyIfPromo, std::function<void()> onTap);
// Where the logo shown comes to rest, in content units; nothing while none is shown.
std::optional<eng::RectF> restBounds();
// Slides the logo out to the left and removes it.
void hide();
// `hide` when the logo carries no badge.
void hideIfNoPromo();

// Plays a promotion of a kind now (what a tap on the badged logo does).
void play(const std::string& kind);

// The automation dump's "promo" field (with the games' part).
nlohmann::json dump();
// Forgets the run's state (tests).
void reset();

}  // namespace logoPromotion
