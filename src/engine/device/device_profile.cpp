/*
 * Holds the built-in table of devices the simulator can act as, looks them up by name, and
 * reshapes a copy of one to the page it is shown on. The table is built on first use and never
 * changes, so references and pointers into it stay valid.
 */
#include "engine/device/device_profile.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

const std::vector<DeviceProfile>& deviceProfiles() {
    static const std::vector<DeviceProfile> profiles = [] {
        std::vector<DeviceProfile> v;
        auto add = [&](std::string name, std::string platform, std::string model, std::string arch, int w, int h,
                       double inches, DeviceProfile::Insets insets, std::set<std::string> apps) {
            DeviceProfile p;
            p.name = std::move(name);
            p.architecture = std::move(arch);
            p.platform = std::move(platform);
            p.model = std::move(model);
            p.pixelWidth = w;
            p.pixelHeight = h;
            p.displayInchesHigh = inches;
            p.safeArea = insets;
            p.installedApps = std::move(apps);
            v.push_back(std::move(p));
        };
        add("iphone4", "ios", "iPhone", "iPhone3,1", 640, 960, 2.9, {}, {"facebook", "twitter"});
        add("iphone8", "ios", "iPhone", "iPhone10,4", 750, 1334, 4.1, {},
            {"facebook", "twitter", "instagram", "whatsapp"});
        // Insets go top, left, bottom, right: 132 pixels at the top and 102 at the bottom.
        add("iphonex", "ios", "iPhone", "iPhone10,3", 1125, 2436, 5.3, {132, 0, 102, 0}, {"instagram", "whatsapp"});
        add("ipad", "ios", "iPad", "iPad7,5", 1536, 2048, 7.9, {}, {"facebook"});
        add("android", "android", "Pixel", "arm64-v8a", 1080, 1920, 5.0, {}, {"facebook", "whatsapp", "instagram"});
        add("android-small", "android", "GT-S5360", "armeabi-v7a", 480, 800, 3.5, {}, {});
        add("android-tablet", "android", "Nexus 9", "arm64-v8a", 1536, 2048, 7.0, {}, {"facebook"});
        // Play services as such devices carry them; the small old phone stays below Firebase's 9.0.
        for (auto& [name, version] : {std::pair<const char*, long long>{"android", 12451000},
                                      {"android-small", 8487000},
                                      {"android-tablet", 11975000}})
            for (auto& p : v)
                if (p.name == name) p.playServicesVersion = version;
        DeviceProfile sim;
        // Copies iphone8 by its position, so the order of the add calls above matters.
        sim = v[1];
        sim.name = "iphone8-simulator";
        sim.simulator = true;
        v.push_back(sim);
        return v;
    }();
    return profiles;
}

const DeviceProfile* findDeviceProfile(const std::string& name) {
    for (auto& p : deviceProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

// Dereferenced unchecked: the table must keep a profile named "iphone8".
const DeviceProfile& defaultDeviceProfile() { return *findDeviceProfile("iphone8"); }

void fitScreenToPage(DeviceProfile& p, int pageW, int pageH, DeviceProfile::Insets pageInsets) {
    if (pageW <= 0 || pageH <= 0 || p.pixelWidth <= 0 || p.pixelHeight <= 0) return;
    // From the tallest phones (21:9) to the squarest tablets.
    constexpr double kNarrowest = 0.4, kWidest = 0.8;
    double page = double(pageW) / double(pageH);
    // A square page counts as landscape here. A portrait page within the limits keeps its exact
    // ratio, so neither branch below changes its size.
    double aspect = page >= 1 ? double(p.pixelWidth) / double(p.pixelHeight) : std::clamp(page, kNarrowest, kWidest);
    int w = pageW, h = pageH;
    // Too wide a page keeps its height: 1920 x 1080 with iphone8 (750 / 1334) gives a screen 607
    // wide. Too narrow a one keeps its width: 300 x 1000 is held to 0.4 and gives 300 x 750. The
    // clamp keeps at least one pixel.
    if (aspect < page) w = std::clamp(int(std::lround(double(pageH) * aspect)), 1, pageW);
    else if (aspect > page) h = std::clamp(int(std::lround(double(pageW) / aspect)), 1, pageH);
    int barX = (pageW - w) / 2, barY = (pageH - h) / 2;
    p.pixelWidth = w;
    p.pixelHeight = h;
    // Margins around the centred screen absorb the page's insets first: with 300 x 750 on 300 x
    // 1000, barY is 125, so a top inset of 132 leaves 7.
    p.safeArea = {std::max(0, pageInsets.top - barY), std::max(0, pageInsets.left - barX),
                  std::max(0, pageInsets.bottom - barY), std::max(0, pageInsets.right - barX)};
}

}  // namespace eng
