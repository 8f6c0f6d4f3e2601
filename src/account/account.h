#pragma once
#include <functional>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// The player's own account on the game's backend: made anonymously in the background the first
// time the backend answers, it keeps the player's progress, coins and bought packs in one record
// that every device of the account merges with its own. Offline play never waits for it.
// The session token lives in the private file "account" (written whole, mode 600) and in no
// log line, dump or screen.
namespace account {

inline constexpr const char* kFileName = "account";
inline constexpr int64_t kFirstRetryMs = 5000;
inline constexpr int64_t kMaxRetryMs = 10 * 60 * 1000;
inline constexpr int64_t kCheckEveryMs = 30 * 1000;  // how often local changes are looked for
// The first background sync leaves the start's own requests (clock, configuration, ads) the
// network; a resume, the automation's `sync` and the account's dialogs go at once.
inline constexpr int64_t kStartDelayMs = 20 * 1000;
inline constexpr int kStaleRetries = 3;              // fetch, merge and save again, within one sync

enum class State { none, creating, synced, pending, failed };
const char* stateName(State s);

// What the account needs from the rooms above it, set by the app at start.
struct Hooks {
    std::function<std::string()> seasonId;                   // the active season's id
    std::function<nlohmann::json()> ledger;                  // the coin entries
    std::function<bool(const nlohmann::json&)> adoptLedger;  // a merged ledger becomes the balance
    std::function<void()> changed;                           // local stores were replaced by a merge
};
void setHooks(Hooks hooks);

// Reads the account file and, when the backend is set up, syncs in the background after
// kStartDelayMs (making the account first when there is none) and then whenever local progress
// changed.
void start();
// The lifecycle's resume: an immediate try, whatever the backoff.
void onResume();

// Syncs now: makes the account when needed, fetches, merges, saves. `done` gets whether the
// account is in step with the server afterwards.
void syncNow(std::function<void(bool ok)> done = nullptr);
bool busy();
// Whether requests go out under the account's session.
bool hasSession();
State state();
int64_t revision();
std::string objectId();

// The recovery code of this account: the one kept, or a new one from the server (the old one
// then stops working). Nothing when the server cannot be reached.
std::optional<std::string> heldCode();
void requestCode(std::function<void(std::optional<std::string> code)> done);
// Whether the code is on screen (the dump shows it only then).
void setCodeShown(bool shown);

enum class Restore { restored, wrongCode, tooManyTries, unreachable };
// Moves this device to the account of the typed code, merging this device's progress into
// it. A wrong code changes nothing here.
void restore(const std::string& typed, std::function<void(Restore)> done);

enum class Deletion { deleted, queued };
// Deletes the account and everything of it on the server, now or, offline, at the next sync;
// the game goes on under a new account.
void deleteData(std::function<void(Deletion)> done);
bool deletionQueued();

// The dump's "account" field.
nlohmann::json dump();

// A new run (start-up, tests): forgets the memory copy and the timer; the hooks stay as set;
// answers of the last run are dropped.
void resetRun();

}  // namespace account
