#include "prize/prizeBackend.h"

namespace prizeBackend {

namespace {

bool answered(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome) {
    if (!success) return false;
    if (outcome && (outcome->isError || outcome->status >= 400)) return false;
    return answer.is_object() && !answer.contains("error");
}

}  // namespace

void create(const nlohmann::json& record, Result done) {
    nlohmann::json failure = {{"error", "network error"}};
    if (done) done(false, failure, std::nullopt);
}

void update(const std::string& objectId, const nlohmann::json& record, Result done) {
    nlohmann::json failure = {{"error", "network error"}};
    if (done) done(false, failure, std::nullopt);
}

std::optional<std::string> createdId(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome) {
    if (!answered(success, answer, outcome)) return std::nullopt;
    auto it = answer.find("objectId");
    if (it == answer.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

bool updated(bool success, const nlohmann::json& answer, const std::optional<Outcome>& outcome) {
    return answered(success, answer, outcome);
}

}  // namespace prizeBackend
