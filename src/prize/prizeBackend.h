#pragma once
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "remote/parse_mod_wrapper.h"

// The prize draw's records on the game's backend: class "Prize2", the player's account's own
// (made first when there is none), created once, then updated under the object id the
// creation answered with; a creation of a subscriber code already stored finds the account's
// record of it and updates that.
namespace prizeBackend {

inline constexpr const char* kClassName = "Prize2";

using Details = parse_mod_wrapper::Details;
using Result = parse_mod_wrapper::ResultHandler;

void create(const nlohmann::json& record, Result done);
void update(const std::string& objectId, const nlohmann::json& record, Result done);

// The creation's answer names the new object; a Parse error answer (code and error) does not,
// nor does an answer that is no JSON.
std::optional<std::string> createdId(bool success, const std::optional<nlohmann::json>& answer,
                                     const std::optional<Details>& details);
// The update was taken: a JSON answer without a Parse error.
bool updated(bool success, const std::optional<nlohmann::json>& answer, const std::optional<Details>& details);

}  // namespace prizeBackend
