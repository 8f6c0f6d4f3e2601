/*
 * Keeps one parsed JSON object in a static optional and answers lookups from it by JSON pointer.
 * load and loadText both end by filling the table, with an empty object when they fail, and all()
 * reads the resource file only while the optional is unset. A failed load is therefore not
 * repeated by later lookups until reset is called.
 */
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include <optional>

using nlohmann::json;

namespace build_settings {

namespace {
std::optional<json>& table() {
    static std::optional<json> t;
    return t;
}

bool accept(std::string_view text, const std::string& from) {
    json j = eng::parseOutsideJson(text);
    if (j.is_discarded() || !j.is_object()) {
        eng::logWarning("build settings", from + " is not a JSON object; every setting is absent");
        table() = json::object();
        return false;
    }
    table() = std::move(j);
    return true;
}
}  // namespace

bool load(const std::string& path) {
    auto text = eng::readFile(path);
    if (!text) {
        eng::logWarning("build settings", "cannot read " + path + "; every setting is absent");
        table() = json::object();
        return false;
    }
    return accept(*text, path);
}

bool loadText(std::string_view text) { return accept(text, "the given text"); }

const json& all() {
    if (!table()) load(eng::joinPath(eng::dirs().res, kFileName));
    return *table();
}

void reset() { table().reset(); }

void set(std::string_view pointer, json v) {
    // Called only to make sure the optional holds a table before it is dereferenced below.
    all();
    try {
        (*table())[json::json_pointer{std::string(pointer)}] = std::move(v);
    } catch (const json::exception& e) {
        eng::logWarning("build settings", "cannot set " + std::string(pointer) + ": " + e.what());
    }
}

// Returns a copy, so the result outlives a later reset or load, unlike the reference from all().
json value(std::string_view pointer) {
    try {
        json::json_pointer p{std::string(pointer)};
        const json& t = all();
        if (t.contains(p)) return t.at(p);
    } catch (const json::exception&) {
        // a malformed pointer or a path through a non-object: absent
    }
    return nullptr;
}

std::string text(std::string_view pointer, const std::string& def) {
    json v = value(pointer);
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace build_settings
