#pragma once
#include <functional>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// The prize draw's records on the game's backend: class "Prize2", created once, then updated
// under the object id the creation answered with.
namespace prizeBackend {

inline constexpr const char* kClassName = "Prize2";

// How the request ended, when an answer came.
struct Outcome {
    bool isError = false;
    int status = 0;
};
// The success flag (false only when no answer came), the answer decoded from JSON (null when
// it was not JSON) and the outcome (none without an answer).
using Result = std::function<void(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome)>;

void create(const nlohmann::json& record, Result done);
void update(const std::string& objectId, const nlohmann::json& record, Result done);

// The creation's answer names the new object; a Parse error answer (code and error) does not.
std::optional<std::string> createdId(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome);
// The update was taken: an answer without a Parse error.
bool updated(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome);

}  // namespace prizeBackend
