#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Engine;

// Shows a notification on the desktop through the freedesktop notification service on the
// session bus (libnotify), when the game runs in its window and there is such a service.
// Headless, without a session bus or without a notification daemon it shows nothing and says
// so once in the log; the game then only records its notifications.
class DesktopNotifier {
public:
    explicit DesktopNotifier(Engine& e);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // True when the notification went to the desktop. `onClick` runs on the event thread when
    // the player opens it.
    bool show(const std::string& title, const std::string& body, const std::string& iconPath,
              std::function<void()> onClick);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
