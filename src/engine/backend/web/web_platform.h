#pragma once
// What only the browser build needs from the page around it.
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/core/log.h"

namespace eng {
class Engine;
class ShareService;
class SystemBars;
struct DeviceProfile;
}  // namespace eng

namespace eng::web {

// Hands the loop to the browser: one pass of the engine per animation frame, and the page's
// automation entry (nasma_steps) drives this engine. When the game closes, the page goes back
// in the browser's history. Never returns.
[[noreturn]] void runLoop(Engine& engine);
// Writes the documents folder back to IndexedDB; calls that come while one is running are
// folded into one more after it.
void syncDocs();
// The page is the screen: the canvas' size in the display's own pixels, and the part of it the
// phone's notch and bars cover. Read once: the game lays itself out for one screen.
void fitDeviceToPage(DeviceProfile& p);
// Shares through the browser's share sheet, or its nearest stand-in; each share also goes into
// `record` (the dump's "shares").
std::unique_ptr<ShareService> makeShareService(Engine& e, nlohmann::json& record);
// The system bars of a page: on a phone-shaped page the Fullscreen API after the first touch
// (a page may ask for it only from one), with the screen locked to portrait where the browser
// allows it; a desktop window's page stays as it is.
std::unique_ptr<SystemBars> makeSystemBars();
// A log line on the page's console at its own level: console.error, warn, info or debug.
void consoleLine(LogLevel level, const std::string& line);

}  // namespace eng::web
