#pragma once
#include <functional>

// The iOS system's question whether the app may track the player across other companies' apps
// and sites, as the simulator draws it (a system alert of the engine). Asked once; its answer
// is kept with the player's privacy choice.
namespace trackingPrompt {

inline constexpr const char* kAllow = "السماح";
inline constexpr const char* kRefuse = "اطلب عدم التتبع";

// Shows the question when iOS has not had its answer yet, then runs `then` (at once otherwise).
void askIfNeeded(std::function<void()> then);
// Whether the question is on screen.
bool shown();

}  // namespace trackingPrompt
