#include "prize/prizeBackend.h"

namespace prizeBackend {

namespace {

bool answered(bool success, const std::optional<nlohmann::json>& answer, const std::optional<Details>& details) {
    if (!success || (details && details->isError)) return false;
    return answer && answer->is_object() && !answer->contains("error");
}

}  // namespace

void create(const nlohmann::json& record, Result done) {
    parse_mod_wrapper::sendObject(kClassName, record, std::move(done));
}

void update(const std::string& objectId, const nlohmann::json& record, Result done) {
    parse_mod_wrapper::updateObject(kClassName, objectId, record, std::move(done));
}

std::optional<std::string> createdId(bool success, const std::optional<nlohmann::json>& answer,
                                     const std::optional<Details>& details) {
    if (!answered(success, answer, details)) return std::nullopt;
    auto it = answer->find("objectId");
    if (it == answer->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

bool updated(bool success, const std::optional<nlohmann::json>& answer, const std::optional<Details>& details) {
    return answered(success, answer, details);
}

}  // namespace prizeBackend
