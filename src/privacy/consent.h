#pragma once
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

// What the player has agreed to: personalised ads and anonymous play statistics, asked once at
// the first start and changeable later, and on iOS the system's answer to its tracking question.
// Kept in the plain store "privacy". Nothing is agreed until the player answers.
namespace privacy {

inline constexpr const char* kFileName = "privacy";

// The system's tracking answer. Only iOS asks; elsewhere it is `unavailable`.
enum class Tracking { unavailable, notDetermined, authorized, denied };
std::string trackingName(Tracking t);

// The player has answered the game's question.
bool asked();
// The player's own switches, as stored (false before the answer).
bool personalisedAdsChosen();
bool analyticsChosen();
// What the ad layer and analytics may do: the player's switch, after the answer; personalised
// ads also need a tracking answer other than a refusal.
bool personalisedAds();
bool analytics();

// Stores the answer (or a later change from the settings) and runs what waited for it.
void answer(bool personalisedAds, bool analytics);
// Runs `fn` once the player has answered: at once when that was at an earlier start.
void whenAnswered(std::function<void()> fn);
// Called after every stored change (the settings view, the answer, the tracking answer).
void onChange(std::function<void()> fn);

// The tracking answer: `notDetermined` on iOS until the system's question was answered.
Tracking tracking();
bool trackingAsked();
void setTracking(Tracking t);

// How a first start's question is answered before the run, for tools and tests: "ask" leaves it
// to the player, "accept" answers as "موافق" does (and allows tracking), "decline" turns
// everything off (and refuses tracking). An earlier answer stays. False for another word.
bool answerBeforeRun(const std::string& how);

// The values a player entered that analytics must never carry (the prize draw's fields, a
// recovery code): each source adds its own.
void addPrivateValues(std::function<std::vector<std::string>()> source);
// True when the text holds one of those values.
bool holdsPrivateValue(const std::string& text);

// Where the account's deletion stands, for the dump (null until its module tells).
void setDeletionState(std::function<nlohmann::json()> state);

// The dump's "privacy": asked, personalisedAds, analytics, tracking, deletion.
nlohmann::json dump();

// Forgets the stored choice in memory and every callback (tests); the next use reads the file.
void reset();

}  // namespace privacy
