#pragma once
// Which way a scene change moved the scene that was on screen, read from two automation dumps:
// one taken as the change begins and one while it is under way.
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <nlohmann/json.hpp>

// Every text of the first dump that shows exactly once in each dump has moved by (dx, 0),
// within a unit; at least two such texts. The scene coming in brings texts of its own, which
// are not in the first dump; a text both scenes show twice is left out.
inline ::testing::AssertionResult textsMovedBy(const nlohmann::json& before, const nlohmann::json& during, float dx) {
    auto once = [](const nlohmann::json& dump) {
        std::map<std::string, nlohmann::json> seen, twice;
        for (auto& t : dump["texts"]) {
            const std::string s = t["text"];
            if (seen.count(s)) twice[s] = t;
            seen[s] = t;
        }
        for (auto& [s, t] : twice) seen.erase(s);
        return seen;
    };
    const auto a = once(before), b = once(during);
    int compared = 0;
    std::string wrong;
    for (auto& [s, t] : a) {
        auto it = b.find(s);
        if (it == b.end()) continue;
        ++compared;
        const float mx = it->second["x"].get<float>() - t["x"].get<float>();
        const float my = it->second["y"].get<float>() - t["y"].get<float>();
        if (std::abs(mx - dx) > 1 || std::abs(my) > 1)
            wrong += " \"" + s + "\" by (" + std::to_string(mx) + ", " + std::to_string(my) + ");";
    }
    if (compared < 2) return ::testing::AssertionFailure() << "only " << compared << " texts to follow";
    if (!wrong.empty()) return ::testing::AssertionFailure() << "expected a move by " << dx << ":" << wrong;
    return ::testing::AssertionSuccess() << compared << " texts moved by " << dx;
}
