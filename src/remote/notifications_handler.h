#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// The game's side of the phone's local notifications and of the custom data that push and
// local notifications carry.
namespace notifications_handler {

inline constexpr const char* kPermissionObtained = "notifications_permission_obtained";
inline constexpr const char* kTypeNewRelease = "new release";

// One local notification `seconds` from now with the game's options (badge 1, the sound
// "noti.mp3", the app's name and icon). Returns the platform's handle, or 0 without one.
int scheduleNotification(int64_t seconds, const std::string& text);
// Every local notification of the app that has not fired yet.
void cancelNotification();
// Acts on a notification's custom data: a "new release" message offers the update when the
// installed release is older. Anything else, and data that is no object, is logged and left.
void handleMsg(const nlohmann::json& data);

// Push permission, for a start-up that asks for it itself.
void requestUserPermission();
void permissionObtained(const nlohmann::json& registration);
void obtainPermissionIfAlreadyGranted();

// The installed release as a number: the version of the app on a phone, 0 elsewhere.
double installedRelease();
// A number, or a text that starts with one ("12", " 2.5", "2.1.3" reads as 2.1).
std::optional<double> readReleaseNumber(const nlohmann::json& v);

}  // namespace notifications_handler
