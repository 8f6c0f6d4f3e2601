#pragma once
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// The prize draw's rules apart from its dialogs: who may register, the subscriber code, the
// registration record and its checks, and what the player entered last.
namespace prizeRules {

// What the player typed into the registration form.
struct Entry {
    std::string name, country, email, insta;
};

// The record sent to the backend and kept as `userInfo`: the entry, the subscriber code (`ID`)
// and the star total.
nlohmann::json record(const Entry& e, const std::string& subscriberCode, int stars);
// The entry a stored record holds; anything that is not a text reads as empty.
Entry entryOf(const nlohmann::json& record);

// The failed field's shown name ("الأسم", "الدولة", "الايميل"), or nothing when the entry
// passes. Lengths count UTF-8 bytes: an Arabic letter takes two.
std::optional<std::string> failedField(const Entry& e);

// 8 letters or digits, 29 × k for k in 1..34, then one digit 1..9, drawn from the run's randomness.
std::string makeSubscriberCode();
// The stored `userId`, made and stored at first use (and when what is stored is no usable text).
std::string subscriberCode();
// A new stored `userId` in the same form, drawn from the system's randomness: for a code that
// another player registered first (two installs seeded in the same second draw the same one).
std::string renewSubscriberCode();

// The last entry stored as `userInfo`; empty on a fresh install.
Entry storedEntry();
// Stores the record as `userInfo`.
void storeRecord(const nlohmann::json& record);

// The player's star total reaches `starsForPrize`.
bool eligible(int totalStars);
// Days a registration stays on the backend after it was last sent (`prizeRetentionDays`, 1 to 3650).
int retentionDays();
// What the registration dialog says of the data before the send.
std::string dataNotice();
int starsForPrize();

}  // namespace prizeRules
