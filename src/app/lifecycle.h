#pragma once
#include <functional>
#include <string>
#include <nlohmann/json.hpp>

namespace eng {
class Engine;
struct PushMessage;
}  // namespace eng

namespace app {

// What lasts for one play session: reset when a resume follows a long suspension.
struct SessionParams {
    bool batteryPlug = false;
    void reset() { *this = SessionParams(); }
};
SessionParams& sessionParams();

// The app's answers to start, resume and suspend, the entrance-ad rule, the session rule,
// and what arrives from push messages and opened notifications.
namespace lifecycle {

inline constexpr const char* kEventStart = "applicationStart";
inline constexpr int64_t kResumeAdDelayMs = 600;

// Clears the resume timer and registers the handler for the engine's lifecycle events and
// opened notifications; adds the `lifecycle` dump field and the `push` step.
void install(eng::Engine& e);
// The start event, once start-up is done. The ad layers' part (installAds, their callbacks,
// resuming the networks, the entrance-ad rule) waits until the player has answered the privacy
// question: at once when that was at an earlier start.
void start(std::function<void()> installAds = nullptr);

// The rules on their own.
void entranceAdRule();
void onVideoWatched();
void onFullscreenShown(const std::string& placement);
// A push message as the push service delivers it.
void onPush(const eng::PushMessage& m);
// A start or resume from a notification: {"type": "remote"|"local", "custom": ...}.
void launchedFromNotification(const nlohmann::json& launch);

int session();
bool resumeTimerPending();
nlohmann::json dump();

}  // namespace lifecycle
}  // namespace app
