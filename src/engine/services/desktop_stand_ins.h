#pragma once
#include <memory>
#include <string>

namespace eng {

class Engine;
class DesktopNotifier;
class LocalNotifications;
class PushService;
class WebView;

std::unique_ptr<LocalNotifications> makeDesktopNotifications(Engine& e, DesktopNotifier& desktop);
std::unique_ptr<PushService> makeDesktopPush(Engine& e);
// An embedded web view over the game window where the desktop has one; else the system browser;
// headless it only records.
std::unique_ptr<WebView> makeDesktopWebView(Engine& e);
// Hands a web link to the desktop's browser (xdg-open), without a shell in between.
void launchBrowser(const std::string& url);

}  // namespace eng
