/*
 * Parses outside text under a depth limit and looks up members of the result, with a wrong type
 * logged and replaced by null. JsonRead keeps a pointer to the value, not a copy, so the parsed
 * document must outlive each reader made from it, nested ones from object included.
 */
#include "engine/core/json_read.h"
#include <vector>
#include "engine/core/log.h"

using nlohmann::json;

namespace eng {

json parseOutsideJson(std::string_view text, int maxDepth) {
    bool tooDeep = false;
    // The callback parser keeps its own stacks, so a hostile text nested far past the limit is
    // walked without recursion; everything is dropped once it is passed.
    json j = json::parse(
        text.begin(), text.end(),
        [&](int depth, json::parse_event_t, json&) {
            if (depth >= maxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // A text whose parts the callback refused can come back as null, which would pass for valid
    // JSON; the flag decides instead.
    if (tooDeep) return json(json::value_t::discarded);
    return j;
}

bool jsonDepthWithin(const json& v, int maxDepth) {
    std::vector<std::pair<const json*, int>> todo{{&v, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured()) continue;
        // For [[1]] the outer list is checked at depth 0 and the inner at 1, so a limit of 2
        // passes and 1 fails.
        if (depth + 1 > maxDepth) return false;
        for (const auto& child : *node) todo.push_back({&child, depth + 1});
    }
    return true;
}

namespace {
// One null that lives for the whole run, so lookups can return a reference to it and readers can
// keep its address.
const json& nullJson() {
    static const json n;
    return n;
}
}  // namespace

JsonRead::JsonRead(const json& value, std::string where) : value_(&value), where_(std::move(where)) {}

bool JsonRead::has(std::string_view key) const { return value_->is_object() && value_->find(key) != value_->end(); }

const json& JsonRead::member(std::string_view key) const {
    if (!value_->is_object()) return nullJson();
    auto it = value_->find(key);
    return it == value_->end() ? nullJson() : *it;
}

JsonRead JsonRead::object(std::string_view key) const {
    const json& m = member(key);
    if (m.is_null() || m.is_object()) return JsonRead(m, where_);
    wrongType(key, "an object");
    return JsonRead(nullJson(), where_);
}

const json& JsonRead::array(std::string_view key) const {
    const json& m = member(key);
    if (m.is_null() || m.is_array()) return m;
    wrongType(key, "a list");
    return nullJson();
}

void JsonRead::wrongType(std::string_view key, const char* wanted) const {
    logWarning(where_,
               std::string(key) + " is not " + wanted + " (" + member(key).type_name() + "): taken as its default");
}

}  // namespace eng
