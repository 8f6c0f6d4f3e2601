/*
 * Derives device facts from the engine's profile and caches them with the context generation they
 * were computed for. When that generation is stale, facts() computes them anew, which also resets
 * the safe-area insets to 0, so calcSafeArea() has to be called again after the context is
 * replaced.
 */
#include "platform/comm_device.h"
#include "config/config.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace comm_device {

namespace {
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct Cached {
    Facts facts;
    unsigned generation = 0;
};
std::optional<Cached>& cache() {
    static std::optional<Cached> c;
    return c;
}
}  // namespace

Facts compute(const eng::DeviceProfile& p, std::string_view architecture) {
    Facts f;
    const std::string& model = p.model;
    double w = p.pixelWidth, h = p.pixelHeight;
    f.isSimulator = p.simulator;
    f.isTall = w > 0 && h / w >= 2;
    f.isIphone4Size = p.pixelWidth == 640 && p.pixelHeight == 960;
    f.isiOS = startsWith(model, "iP");
    f.is_iPad = f.isiOS && startsWith(model, "iPad");
    // "iPhone10,3" is cut to "iPhone10", so the part after the comma does not matter; a shorter
    // name is taken whole.
    std::string_view arch8 = architecture.substr(0, 8);
    f.isIphoneX = f.isiOS && !f.is_iPad && (p.pixelHeight == 2436 || arch8 == "iPhone10" || arch8 == "iPhone11");
    // Whatever does not start with "iP" counts as Android, an empty model included.
    f.isAndroid = !f.isiOS;
    f.isKindleFire = f.isAndroid && (model == "Kindle Fire" || model == "WFJWI" || startsWith(model, "KF"));
    f.isNook = f.isAndroid && (startsWith(model, "Nook") || startsWith(model, "BNRV"));
    f.isGoogle = f.isAndroid && !f.isKindleFire && !f.isNook;
    if (f.isAndroid && !f.isSimulator && h > 0) {
        f.androidHeightInches = p.displayInchesHigh;
        // At 800 x 1280 pixels and 6 inches high the width is 3.75 inches and the diagonal about
        // 7.08, so the device is a tablet.
        double widthInches = p.displayInchesHigh * w / h;  // square pixels
        f.isAndroidTablet = std::sqrt(widthInches * widthInches + f.androidHeightInches * f.androidHeightInches) > 6.5;
    }
    return f;
}

const Facts& facts() {
    auto& c = cache();
    if (!c || c->generation != app_context::generation()) {
        c = Cached{compute(app_context::device(), app_context::device().architecture), app_context::generation()};
        eng::logDebug("", std::string("M.isIphoneX ") + (c->facts.isIphoneX ? "true" : "false"));
    }
    return c->facts;
}

void calcSafeArea() {
    // Fills the cache first: the writes below go straight into it and need it to hold a value.
    facts();
    const eng::DeviceProfile& p = app_context::device();
    auto content = config::contentSize(p);
    // letterbox: one content unit is this many pixels
    double scale = std::min(p.pixelWidth / content.width, p.pixelHeight / content.height);
    if (!(scale > 0)) return;
    cache()->facts.safeAreaTop = p.safeArea.top / scale;
    cache()->facts.safeAreaBottom = p.safeArea.bottom / scale;
}

double getMyReleaseNumber() {
    const eng::DeviceProfile& p = app_context::device();
    if (p.simulator) return 1;
    const char* s = p.appVersion.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // "1.2" is consumed whole and gives 1.2; "1.2.3" stops at the second dot and gives 0, as does
    // an empty text.
    return (end != s && *end == '\0') ? v : 0;
}

}  // namespace comm_device
