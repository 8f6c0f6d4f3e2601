/*
 * Checks how JSON from outside is read when its shape can't be relied on. Parsed text goes through
 * a JsonRead carrying a source name, and each read gives either a value of the requested type or
 * the caller's default. A LogCapture counts the lines logged meanwhile, so the tests tell a
 * reported mismatch from a silent default. The last test covers nesting depth, both while parsing
 * text and on values already in memory.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/core/json_read.h"
#include "engine/core/log.h"

using eng::JsonRead;
using nlohmann::json;

namespace {
// Gives valid JSON of exactly `depth` arrays, the innermost empty: nested(2) is "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
}  // namespace

TEST(JsonRead, WrongTypesReadAsTheDefaultWithALineAndNeverThrow) {
    json j = json::parse(R"({"finished":"yes","sound":5,"title":7,"count":2.5,"big":1e30,
                             "neg":-1,"ok":true,"n":3,"name":"x","nothing":null})");
    eng::LogCapture cap;
    JsonRead r(j, "billing_simulator.json");
    EXPECT_FALSE(r.get("finished", false));
    EXPECT_EQ(r.get<std::string>("sound", "default"), "default");
    EXPECT_EQ(r.get("title", ""), "");
    // A number must fit the type asked for: 2.5 is not whole, 1e30 is beyond int and -1 has no
    // unsigned value, so these three give the default.
    EXPECT_EQ(r.get("count", 9), 9);
    EXPECT_EQ(r.get("big", 9), 9);
    EXPECT_EQ(r.get<unsigned>("neg", 4u), 4u);
    EXPECT_TRUE(r.get("ok", false));
    EXPECT_EQ(r.get("n", 0), 3);
    EXPECT_DOUBLE_EQ(r.get("n", 0.0), 3.0);
    EXPECT_EQ(r.get("name", ""), "x");
    // One line each for finished, sound, title, count, big and neg; reading the integer 3 as a
    // double adds none.
    size_t wrong = cap.entries().size();
    EXPECT_EQ(wrong, 6u);
    EXPECT_TRUE(cap.has("billing_simulator.json: finished is not a boolean (string): taken as its default"))
        << testing::PrintToString(cap.lines());
    // Missing members and nulls are the default without a word.
    EXPECT_EQ(r.get("missing", 7), 7);
    EXPECT_EQ(r.get("nothing", "d"), "d");
    EXPECT_EQ(cap.entries().size(), wrong);
}

TEST(JsonRead, ValuesThatAreNoObjectReadAsEmpty) {
    for (const char* text : {"[1,2]", "5", "\"x\"", "null", "true"}) {
        json j = json::parse(text);
        JsonRead r(j, "f");
        EXPECT_FALSE(r.has("a")) << text;
        EXPECT_EQ(r.get("a", 1), 1) << text;
        EXPECT_TRUE(r.member("a").is_null()) << text;
        EXPECT_FALSE(r.object("a").isObject()) << text;
    }
    json j = json::parse(R"({"custom":5,"list":{"a":1},"inner":{"type":"local"}})");
    eng::LogCapture cap;
    JsonRead r(j, "launch notification");
    EXPECT_FALSE(r.object("custom").isObject());
    EXPECT_TRUE(r.array("list").is_null());
    EXPECT_EQ(r.object("inner").get("type", ""), "local");
    // One line for custom and one for list; inner has the right type and adds none.
    EXPECT_EQ(cap.entries().size(), 2u);
}

TEST(JsonRead, DepthLimitHoldsAtTheEdgeAndFarPastIt) {
    EXPECT_FALSE(eng::parseOutsideJson(nested(eng::kJsonMaxDepth)).is_discarded());
    EXPECT_TRUE(eng::parseOutsideJson(nested(eng::kJsonMaxDepth + 1)).is_discarded());
    // Far past it: parsed without recursion, and nothing is kept.
    EXPECT_TRUE(eng::parseOutsideJson(nested(100000)).is_discarded());
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(100000, '}');
    EXPECT_TRUE(eng::parseOutsideJson(objects).is_discarded());
    // Text cut short also comes back as a discarded value, not as an exception.
    EXPECT_TRUE(eng::parseOutsideJson("{\"a\":").is_discarded());
    EXPECT_EQ(eng::parseOutsideJson(R"({"a":[1,{"b":2}]})")["a"][1]["b"], 2);

    json shallow = json::parse(nested(3));
    // Each array counts as one level, even the empty innermost one, and a bare number counts as
    // zero.
    EXPECT_TRUE(eng::jsonDepthWithin(shallow, 3));
    EXPECT_FALSE(eng::jsonDepthWithin(shallow, 2));
    EXPECT_TRUE(eng::jsonDepthWithin(json(5), 0));
    // A value built in memory (no parse) deeper than the limit.
    json deep = 1;
    // Moving hands the nest on at each turn; a copy would walk all its levels again.
    for (int i = 0; i < 5000; ++i) deep = json::array({std::move(deep)});
    EXPECT_FALSE(eng::jsonDepthWithin(deep));
}
