/*
 * Converts the banner's dp height to pixels through the screen's vertical density, or gives 0
 * without a physical height.
 */
#include "ads/networks.h"
#include <cmath>
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"

namespace ads {

int bannerHeightPixels() {
    const auto& d = app_context::device();
    if (d.displayInchesHigh <= 0) return 0;
    const auto& f = comm_device::facts();
    const double dp = (f.is_iPad || f.isAndroidTablet) ? 90.0 : 50.0;
    // 1920 pixels over 4 inches make 480 per inch, so 50 dp become 150 pixels.
    return int(std::lround(dp * (d.pixelHeight / d.displayInchesHigh) / 160.0));
}

}  // namespace ads
