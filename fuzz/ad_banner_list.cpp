// The promoted games as configuration lists them (adBannerList): any value, as JSON or as its
// text, gives usable games or the built-in list, never a crash or an icon outside the resources.
#include <cstdint>
#include <string>
#include "config/app_configuration.h"
#include "fuzz_env.h"
#include "promo/makerGames.h"

namespace cfg = app_configuration;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    cfg::clearCommandLineValues();
    cfg::resetRun();
    cfg::setCommandLineValues({"adBannerList=" + text});
    for (const auto& g : AdBanner::games()) {
        if (g.icon.empty() || g.id.empty()) __builtin_trap();
        if (!AdBanner::isAddress(g.icon) && !eng::pathInside(eng::dirs().res, g.icon)) __builtin_trap();
        AdBanner::getLink(g.id);
        if (AdBanner::isAddress(g.icon)) AdBanner::iconCachePath(g.id, AdBanner::iconUrl(g.icon));
    }
    AdBanner::pickGame();
    AdBanner::resetGames();
    return 0;
}
