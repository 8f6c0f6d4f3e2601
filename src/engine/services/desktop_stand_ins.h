#pragma once
#include <memory>

namespace eng {

class Engine;
class DesktopNotifier;
class LocalNotifications;
class PushService;

std::unique_ptr<LocalNotifications> makeDesktopNotifications(Engine& e, DesktopNotifier& desktop);
std::unique_ptr<PushService> makeDesktopPush(Engine& e);

}  // namespace eng
