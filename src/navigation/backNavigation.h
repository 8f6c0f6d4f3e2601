#pragma once
#include <functional>
#include <string>
#include <nlohmann/json.hpp>

// The one record through which every scene and overlay tells the Back key what to do.
// It lives for the run and is never stored.
namespace navigation {

struct BackNavigation {
    bool backDisabled = false;            // Back is swallowed while true
    std::function<bool()> overlayOnBack;  // a modal overlay's handler: true when it took the key
    std::function<bool()> onBack;         // a scene's handler; cleared when it returns false
    std::string returnTo;                 // the scene Back leads to; empty: Back leaves the app
    nlohmann::json returnParams;          // passed with returnTo, then cleared
};

BackNavigation& backNavigation();
// Back to a fresh record (tests, a new run).
void resetBackNavigation();

// Back or Escape in its key-down phase; the full-screen ads have the first say. Returns whether the key was consumed (always, for Back).
// Other keys and phases are left to the system.
bool onKey(const std::string& keyName, const std::string& phase);

}  // namespace navigation
