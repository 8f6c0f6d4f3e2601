#pragma once
#include <set>
#include <string>
#include <vector>
#include "engine/core/version.h"

namespace eng {

// What the simulator pretends to be. On a phone these facts come from the system.
struct DeviceProfile {
    std::string name;          // profile name used with --device
    std::string platform;      // "ios" or "android"
    std::string model;         // system model name ("iPhone", "iPad", device model on Android)
    std::string architecture;  // the platform's architecture name ("iPhone10,3")
    int pixelWidth = 640;
    int pixelHeight = 960;
    double displayInchesHigh = 0;  // height of the display in inches (Android reports it)
    bool simulator = false;
    struct Insets {
        int top = 0, left = 0, bottom = 0, right = 0;
    } safeArea;                           // pixels
    std::set<std::string> installedApps;  // "facebook", "twitter", "instagram", "whatsapp"
    std::string appVersion = kAppVersion;
    long long playServicesVersion = 0;  // Google Play services installed (Android), 0 for none

    bool isIOS() const { return platform == "ios"; }
    bool isAndroid() const { return platform == "android"; }
    bool isIPad() const { return model == "iPad"; }
    bool hasApp(const std::string& app) const { return installedApps.count(app) != 0; }
};

const std::vector<DeviceProfile>& deviceProfiles();
// nullptr when no profile has that name.
const DeviceProfile* findDeviceProfile(const std::string& name);
const DeviceProfile& defaultDeviceProfile();
// The screen a page of pageW x pageH pixels (with the system's bars over its edges, `pageInsets`)
// gives the profile. A portrait page of a phone's or tablet's shape is the screen as it is; a
// page of a stranger shape holds the nearest such shape, and a landscape page (a desktop window)
// the profile's own, as large as fits and centred. The safe area is what the page's bars still
// cover of that screen. A page with no size leaves the profile as it is.
void fitScreenToPage(DeviceProfile& p, int pageW, int pageH, DeviceProfile::Insets pageInsets = {});

}  // namespace eng
