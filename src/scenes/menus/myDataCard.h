#pragma once
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

// "بياناتي" on the settings' second card: what the server holds for this player, read back with
// the account's own session (the prize registration and the saved progress), with the way to
// the account's deletion.
namespace myDataCard {

using Lines = std::vector<std::pair<std::string, std::string>>;  // label, value

// What the card shows of a registration as the server answered it.
Lines registrationLines(const nlohmann::json& record);
// What the card shows of the account's saved progress (progressLoad's `data`): stars, levels
// with a star, the balance its coin entries make and the purchases among them.
Lines progressLines(const nlohmann::json& data);

// The row on the second card and the dump's "myData"; once.
void install();

}  // namespace myDataCard
