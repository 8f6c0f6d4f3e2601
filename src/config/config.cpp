/*
 * Derives the logical content size from the device's pixels and kind.
 */
#include "config/config.h"
#include "config/build_settings.h"
#include "engine/device/device_profile.h"
#include "platform/comm_device.h"
#include <cmath>

namespace config {

// 1000 x 2000 pixels have aspect 2: 711 x 1422 on the tall branch, 800 x 1600 otherwise. A size of
// zero or less returns 800 x 1200 before the division.
ContentSize contentSize(const eng::DeviceProfile& p) {
    if (p.pixelWidth <= 0 || p.pixelHeight <= 0) return {};
    double aspect = double(p.pixelHeight) / p.pixelWidth;
    comm_device::Facts f = comm_device::compute(p);
    if (f.is_iPad || f.isSimulator || (f.isAndroid && f.androidHeightInches >= 3.9))
        return {std::round(1422 / aspect), 1422};
    return {800, 800 * aspect};
}

std::string packageId() { return build_settings::text("/packageId"); }

const std::vector<std::string>& iphoneNotificationTypes() {
    static const std::vector<std::string> kinds = {"badge", "sound", "alert", "newsstand", "custom"};
    return kinds;
}

}  // namespace config
