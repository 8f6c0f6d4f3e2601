/*
 * Checks how a device profile's screen is fitted to a page. Each row of the table holds a profile,
 * a page size and its insets, and the screen size and safe area expected from them. A portrait
 * page is held between the shapes of the tallest phone and the squarest tablet; a landscape one
 * takes the profile's shape at full height.
 */
#include <gtest/gtest.h>
#include "engine/device/device_profile.h"

namespace {

struct FitCase {
    const char* what;
    const char* profile;
    int pageW, pageH;
    eng::DeviceProfile::Insets pageInsets;
    int w, h;
    eng::DeviceProfile::Insets safe;
};

// Bars use up the page's insets first. A 400 x 1200 page becomes 400 x 1000 with 100 above and
// below, so an inset of 120 leaves 20 and one of 30 leaves 0. In landscape, a height of 800 gives
// a width of 800 * 750 / 1334, rounded to 450.
TEST(ScreenFit, PageSizesGiveTheScreenAndWhatTheBarsStillCover) {
    const FitCase cases[] = {
        {"a 390 x 844 phone at 3x is the screen as it is",
         "iphonex",
         1170,
         2532,
         {141, 0, 102, 0},
         1170,
         2532,
         {141, 0, 102, 0}},
        {"a landscape desktop window keeps the phone's shape, full height",
         "iphone8",
         1280,
         800,
         {0, 0, 0, 0},
         450,
         800,
         {0, 0, 0, 0}},
        {"a landscape window of a tablet profile keeps the tablet's shape", "ipad", 2560, 1600, {}, 1200, 1600, {}},
        {"a square window counts as landscape", "iphone8", 1000, 1000, {}, 562, 1000, {}},
        {"a taller page than any phone: the tallest phone, bars above and below",
         "android",
         400,
         1200,
         {120, 0, 30, 0},
         400,
         1000,
         {20, 0, 0, 0}},
        {"a nearly square portrait page: the squarest tablet, bars beside",
         "android-tablet",
         900,
         1000,
         {0, 60, 0, 40},
         800,
         1000,
         {0, 10, 0, 0}},
        {"a page of no size leaves the profile alone", "iphone8", 0, 844, {}, 750, 1334, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, since fitScreenToPage changes the profile it is given.
        eng::DeviceProfile p = *eng::findDeviceProfile(c.profile);
        eng::fitScreenToPage(p, c.pageW, c.pageH, c.pageInsets);
        EXPECT_EQ(p.pixelWidth, c.w);
        EXPECT_EQ(p.pixelHeight, c.h);
        EXPECT_EQ(p.safeArea.top, c.safe.top);
        EXPECT_EQ(p.safeArea.left, c.safe.left);
        EXPECT_EQ(p.safeArea.bottom, c.safe.bottom);
        EXPECT_EQ(p.safeArea.right, c.safe.right);
        // What it keeps of the profile is the rest of the device.
        EXPECT_EQ(p.platform, eng::findDeviceProfile(c.profile)->platform);
    }
}

}  // namespace
