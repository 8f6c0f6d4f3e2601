#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"

// The maker's other games: the list they come from, their store links and their icons (in the
// namespace of AdBanner, the row that shows them).
namespace AdBanner {

struct Game {
    std::string icon;  // a resource picture or an address
    std::string name;  // as shown
    std::string id;    // a store id, a full link, or "wardana" for the maker's social page

    std::string getName() const { return name; }
    std::string getLink() const;
    std::shared_ptr<eng::DisplayObject> getIcon(eng::Group& parent, float size) const;
};

// `adBannerList` when it is set, else the platform's built-in list (the build's games and the
// follow entry). A configured list that is not a list, or has entries but none usable, gives the
// built-in one; entries that are not at least three texts are left out (all with a log line).
// An empty list stays empty: no game is promoted.
std::vector<Game> games();
// The platform's built-in list: the build's games and the follow entry.
std::vector<Game> builtIn();
// A random game of the list; nothing when it is empty.
std::optional<Game> pickGame();
// The store link of a game id.
std::string getLink(const std::string& id);

// Whether an icon names a download rather than a resource picture.
bool isAddress(const std::string& icon);
// The address fetched for an icon: one without "http" gets "https:" in front.
std::string iconUrl(const std::string& icon);
// Where a downloaded icon is kept: a file of the temporary directory named after a hash of the
// id and the address, so no id or address can lead outside it or onto another file.
std::string iconCachePath(const std::string& id, const std::string& url);
inline constexpr int64_t kIconTimeoutMs = 10000;
inline constexpr size_t kMaxPictureBytes = 4u << 20;  // a larger answer is not a promotion picture
// Whether a downloaded file is a picture of sane size (else it is not kept).
bool isPictureFile(const std::string& path);

// The icon as a size x size object in parent: the resource picture, or a square that takes the
// downloaded picture as soon as it is there (at once when an earlier download left it).
std::shared_ptr<eng::DisplayObject> getGameIcon(eng::Group& parent, const std::string& icon, const std::string& id,
                                                float size);

// The game the main menu's tile shows, for the dump.
void notePicked(const std::optional<Game>& game);
// For the automation dump: the tile's pick and how many icons are downloading.
nlohmann::json gamesDump();
// Forgets the downloads and the pick (tests).
void resetGames();

}  // namespace AdBanner
