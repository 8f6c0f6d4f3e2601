/*
 * Supplies the games to advertise, their links and their icons. `games` takes the configured list,
 * or the built-in one when that cannot be used, and `pickGame` draws one at random. An icon from
 * the network is shown as a pale square at once and filled later: from the temporary directory if
 * it was fetched before, otherwise by one request per file that serves all the squares waiting for
 * it. The waiting squares and the noted pick are the only state kept here.
 */
#include "promo/makerGames.h"
#include <filesystem>
#include <map>
#include "config/app_configuration.h"
#include "config/app_consts.h"
#include "config/build_settings.h"
#include "engine/backend/image_codec.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/image_cache.h"
#include "engine/net/http_client.h"
#include "platform/comm_device.h"
#include "social/comm_follow.h"

namespace AdBanner {

namespace {

namespace cfg = app_configuration;
using nlohmann::json;

// `getLink` tests for this id and answers with the network link instead of building a store
// address.
constexpr const char* kFollowId = "wardana";
constexpr const char* kFollowIcon = "res/ui/ad_wardana.png";
constexpr const char* kFollowName = "تابع وردانة";

void log(const std::string& line) { eng::logLine("AdBanner " + line); }

std::string platform() { return comm_device::facts().isiOS ? "ios" : "android"; }

// An entry as the list holds it: at least three texts (a fourth element is carried, not read).
// A resource icon must stay inside the resources.
std::optional<Game> entryOf(const json& e) {
    // The order is icon, name, id. The name may be empty, but an empty icon or id rejects the
    // entry, since there would be nothing to draw or to link to.
    if (!e.is_array() || e.size() < 3 || !e[0].is_string() || !e[1].is_string() || !e[2].is_string())
        return std::nullopt;
    Game g{e[0].get<std::string>(), e[1].get<std::string>(), e[2].get<std::string>()};
    if (g.icon.empty() || g.id.empty()) return std::nullopt;
    if (!isAddress(g.icon)) {
        // The prefix comes off because the path is checked relative to "res": "res/ui/a.png" is
        // checked as "ui/a.png", the same as an entry written without the prefix.
        std::string rel = g.icon.rfind("res/", 0) == 0 ? g.icon.substr(4) : g.icon;
        if (!eng::pathInside("res", rel)) return std::nullopt;
    }
    return g;
}

// A bad entry is logged and skipped, and the others keep their order. `from` only names the source
// in the log.
std::vector<Game> entriesOf(const json& list, const char* from) {
    std::vector<Game> out;
    for (const json& e : list) {
        if (auto g = entryOf(e)) out.push_back(*g);
        else log(std::string("left out an entry of ") + from + ": " + e.dump());
    }
    return out;
}

}  // namespace

// Holds at least the follow entry, even when the build has no list for this platform, so falling
// back to it gives `pickGame` something to draw.
std::vector<Game> builtIn() {
    json list = build_settings::value("/promo/" + platform() + "/games");
    std::vector<Game> out = entriesOf(list.is_array() ? list : json::array(), "the build's list");
    out.push_back({kFollowIcon, kFollowName, kFollowId});
    return out;
}

namespace {

// 64-bit FNV-1a: stable across runs, so a download is found again at the next start.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned, so that bytes above 127, common in UTF-8, are not sign-extended into the upper
    // bits; the file name would then depend on the platform's char.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Icons on their way: the squares waiting for each cache file.
struct Waiting {
    // Weak, so a download does not keep alive a square whose screen has closed; `downloaded` skips
    // those.
    std::weak_ptr<eng::Group> square;
    float size;
};
// The module's state is never destroyed: the services that reset it may go after it at exit.
std::map<std::string, std::vector<Waiting>>& downloading() {
    static auto* d = new std::map<std::string, std::vector<Waiting>>;
    return *d;
}

void fill(eng::Group& square, const std::string& path, float size) {
    auto pic = square.add<eng::Image>(path, size, size);
    pic->name = "promo.iconPicture";
}

void downloaded(const std::string& path, const eng::net::Response& r) {
    // Taken out and erased before any check, so a failed download does not block the file: the
    // next icon that needs it finds no entry and sends a new request. After `resetGames` this is
    // simply an empty list and no square is filled.
    auto waiting = std::move(downloading()[path]);
    downloading().erase(path);
    if (!r.ok || !r.saved) {
        log("icon download failed: status " + std::to_string(r.status) + " " + r.error);
        return;
    }
    if (!isPictureFile(path)) {
        log("icon is not a picture: " + path);
        eng::removeFile(path);  // our own cache file, never anything else
        return;
    }
    for (auto& w : waiting)
        if (auto sq = w.square.lock()) fill(*sq, path, w.size);
}

std::optional<Game>& picked() {
    static auto* p = new std::optional<Game>;
    return *p;
}

}  // namespace

// The size is tested before decoding, so an empty or oversized file is not read into memory. The
// file must then really decode; the pixels are thrown away.
bool isPictureFile(const std::string& path) {
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes == 0 || bytes > kMaxPictureBytes) return false;
    eng::PixelBuffer px;
    return eng::decodeImage(path, px);
}

std::string Game::getLink() const { return AdBanner::getLink(id); }

std::shared_ptr<eng::DisplayObject> Game::getIcon(eng::Group& parent, float size) const {
    return getGameIcon(parent, icon, id, size);
}

std::vector<Game> games() {
    json list = cfg::get(cfg::adBannerList);
    // Must come before the parsing below, which would take this marker for JSON text.
    if (list.is_string() && list.get<std::string>() == cfg::kNone) return builtIn();
    // Some sources carry a list as its JSON text.
    if (list.is_string()) list = eng::parseOutsideJson(list.get<std::string>());
    if (!list.is_array()) {
        log("adBannerList is not a list; the built-in games instead: " + list.dump());
        return builtIn();
    }
    std::vector<Game> out = entriesOf(list, "adBannerList");
    // A list that is empty on purpose stays empty and means no games. One that had entries, none
    // of them usable, counts as broken and gives the built-in games.
    if (out.empty() && !list.empty()) {
        log("no usable entry in adBannerList; the built-in games instead");
        return builtIn();
    }
    return out;
}

std::optional<Game> pickGame() {
    auto list = games();
    if (list.empty()) return std::nullopt;
    // Both ends are included, so three games give 0 to 2. The check for an empty list above
    // matters: size() - 1 would wrap round to a huge index.
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    return list[pick(eng::random())];
}

// An id containing "http" is already a full link. Otherwise the id is joined to the store's
// address from the build settings; on Android the package prefix goes in front, so "abc" with
// prefix "com.x." ends in "?id=com.x.abc".
std::string getLink(const std::string& id) {
    if (id.find("http") != std::string::npos) return id;
    if (id == kFollowId) return comm_follow::getMyNetworkLink().value_or("");
    const std::string p = "/promo/" + platform() + "/";
    if (comm_device::facts().isiOS)
        return build_settings::text(p + "appStoreUrl") + id + "?pt=" + build_settings::text(p + "providerToken") +
               "&ct=" + app_consts::get(app_consts::appName) + "banner&mt=8";
    return build_settings::text(p + "playStoreUrl") + "?id=" + build_settings::text(p + "packagePrefix") + id;
}

bool isAddress(const std::string& icon) { return icon.rfind("//", 0) == 0 || icon.find("://") != std::string::npos; }

std::string iconUrl(const std::string& icon) { return icon.find("http") == std::string::npos ? "https:" + icon : icon; }

// The URL is part of the name, so an icon moved to a new address is downloaded afresh. The line
// break keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise hash the same text. The
// name takes 25 characters, well inside the buffer.
std::string iconCachePath(const std::string& id, const std::string& url) {
    char name[40];
    std::snprintf(name, sizeof name, "gameicon-%016llx", static_cast<unsigned long long>(fnv1a(id + '\n' + url)));
    return eng::joinPath(eng::dirs().temp, name);
}

// Returns without waiting for the network. If the download fails, or there is no engine, the
// caller keeps the pale square at its full size, so the layout does not shift.
std::shared_ptr<eng::DisplayObject> getGameIcon(eng::Group& parent, const std::string& icon, const std::string& id,
                                                float size) {
    if (!isAddress(icon)) return parent.add<eng::Image>(icon, size, size);
    auto square = parent.add<eng::Group>();
    square->name = "promo.icon";
    // Holds the square's size, and shows where the picture will come.
    auto ground = square->add<eng::Rect>(size, size, size * 0.2f);
    ground->fill = {1, 1, 1, 0.25f};
    const std::string url = iconUrl(icon);
    const std::string path = iconCachePath(id, url);
    if (eng::fileExists(path)) {
        // Taken from an earlier download; one that no longer decodes goes, and comes again next run.
        if (eng::ImageCache::instance().pixels(path)) fill(*square, path, size);
        else eng::removeFile(path);
        return square;
    }
    if (!eng::hasEngine()) return square;
    auto& waiting = downloading()[path];
    // Read before the push below, after which the list is no longer empty and no request would be
    // sent.
    const bool first = waiting.empty();
    waiting.push_back({square, size});
    if (!first) return square;  // one request per file
    eng::net::Request req;
    req.url = url;
    req.downloadPath = path;
    req.timeoutMs = kIconTimeoutMs;
    eng::logDebug("", "AdBanner downloading icon " + url);
    eng::engine().http().send(req, [path](const eng::net::Response& r) { downloaded(path, r); });
    return square;
}

void notePicked(const std::optional<Game>& game) { picked() = game; }

json gamesDump() {
    json out;
    out["tileGame"] = picked() ? json{{"name", picked()->name}, {"id", picked()->id}, {"link", picked()->getLink()}}
                               : json();
    out["iconsDownloading"] = int(downloading().size());
    return out;
}

// A request already sent is not stopped; its answer finds no squares waiting.
void resetGames() {
    downloading().clear();
    picked().reset();
}

}  // namespace AdBanner
