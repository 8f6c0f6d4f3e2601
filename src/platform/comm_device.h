#pragma once
#include <string_view>

namespace eng {
struct DeviceProfile;
}

// What kind of device the app runs on, worked out once from the platform's facts.
namespace comm_device {

struct Facts {
    bool isSimulator = false;
    bool isTall = false;         // at least twice as high as wide
    bool isIphone4Size = false;  // exactly 640 x 960 pixels
    bool isiOS = false;
    bool is_iPad = false;
    bool isIphoneX = false;
    bool isAndroid = false;
    bool isGoogle = false;  // Android, neither Kindle Fire nor Nook
    bool isKindleFire = false;
    bool isNook = false;
    double androidHeightInches = 0;  // Android outside the simulator
    bool isAndroidTablet = false;    // display diagonal above 6.5 inches
    double safeAreaTop = 0;          // content units, after calcSafeArea()
    double safeAreaBottom = 0;
};

// The facts of a profile. `architecture` is the platform's architecture name
// ("iPhone10,3"), when the platform reports one.
Facts compute(const eng::DeviceProfile& profile, std::string_view architecture = {});

// The facts of the app's device, computed at first use (and again when the app context
// is replaced).
const Facts& facts();

// Reads the device's top and bottom safe-area insets into the facts, in content units.
void calcSafeArea();

// 1 in the simulator, else the app's version text read as a number (0 when it is not one).
double getMyReleaseNumber();

}  // namespace comm_device
