#pragma once
#include <string>
#include <vector>
#include "engine/core/version.h"

namespace eng {
struct DeviceProfile;
}

// The screen set-up, fixed at build time.
namespace config {

struct ContentSize {
    double width = 800;
    double height = 1200;
};

// The logical content size: 1422 units high on iPads, in the simulator and on Android
// displays at least 3.9 inches high; 800 units wide otherwise. The content is scaled
// uniformly to fit the screen (letterbox).
ContentSize contentSize(const eng::DeviceProfile& profile);

inline constexpr int fps = 30;
inline constexpr const char* scale = "letterbox";
inline constexpr const char* version = eng::kAppVersion;
inline constexpr const char* mode = "release";

// The app's package identifier (res/settings.json "packageId").
std::string packageId();
// The kinds iPhone notifications are registered for.
const std::vector<std::string>& iphoneNotificationTypes();

}  // namespace config
