/*
 * Reads a JSON file of years and dates into a sorted list of Ramadan starts and tells which start
 * applies at a given moment. The first call to entries() loads the list, and it is kept until
 * loadFrom() drops it. currentOrNext() works on the table handed to it and relies on the ascending
 * order that parse() produces.
 */
#include "calendar/ramadan_table.h"
#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "engine/core/log.h"

using calendar::DateTime;

namespace ramadan_table {

namespace {

// Far more than 61 lines of dates: a file this size is not the table.
constexpr size_t kMaxBytes = 64 * 1024;

std::string& overridePath() {
    static std::string path;
    return path;
}

std::vector<Entry> load() {
    std::string path = overridePath();
    if (path.empty()) {
        std::string res = eng::dirs().res.empty() ? eng::findResDir("") : eng::dirs().res;
        path = eng::joinPath(res, "calendar/ramadan.json");
    }
    eng::FileRead r = eng::readFileChecked(path, kMaxBytes);
    if (r.status != eng::FileRead::Status::Ok) {
        eng::logLine("ramadan table: cannot read " + path);
        return {};
    }
    std::vector<Entry> out = parse(r.data);
    if (out.empty()) eng::logLine("ramadan table: no dates in " + path);
    return out;
}

// Unset means not loaded yet. An empty vector means a load was tried and found nothing, and
// entries() does not try again.
std::optional<std::vector<Entry>>& cached() {
    static std::optional<std::vector<Entry>> table;
    return table;
}

}  // namespace

std::vector<Entry> parse(const std::string& text) {
    std::vector<Entry> out;
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("ramadanStart") || !doc["ramadanStart"].is_object()) return out;
    for (auto& [key, value] : doc["ramadanStart"].items()) {
        // Four ASCII digits and nothing else, so std::stoi below can neither throw nor overflow.
        if (key.size() != 4 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (!value.is_string()) continue;
        auto start = DateTime::parseConfigDate(value.get<std::string>());
        if (!start) continue;
        out.push_back({std::stoi(key), *start});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.year < b.year; });
    return out;
}

const std::vector<Entry>& entries() {
    static std::mutex mu;
    std::lock_guard<std::mutex> lock(mu);
    if (!cached()) cached() = load();
    return *cached();
}

// The next entries() call does the reading. The old vector is destroyed here, so a reference taken
// from entries() must not be used afterwards.
void loadFrom(const std::string& path) {
    overridePath() = path;
    cached().reset();
}

std::optional<DateTime> startOf(int year) {
    for (const Entry& e : entries())
        if (e.year == year) return e.start;
    return std::nullopt;
}

std::optional<Entry> currentOrNext(const std::vector<Entry>& table, const DateTime& shiftedNow, int daysCurrent) {
    for (const Entry& e : table) {
        // The day number that ramadanDay() would give with this start.
        double day = std::ceil((shiftedNow - e.start).days());
        // With daysCurrent 40, exactly 39 days after a start gives 39 and keeps that entry; one
        // second later gives 40 and the loop moves on. A start still ahead gives 0 or less, so it
        // is returned as the next one.
        if (day < daysCurrent) return e;
    }
    return std::nullopt;
}

}  // namespace ramadan_table
