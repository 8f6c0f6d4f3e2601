#include <string>
#include <vector>
#include "engine/backend/backend.h"
#include "engine/input/input.h"
#include "engine_fixture.h"

using BackKeyTest = EngineTest;

// The browser's back button goes in as the phone's Back key: one press and one release, read
// with the rest of the input, not at once.
TEST_F(BackKeyTest, AQueuedBackKeyArrivesPressedThenLetGoWithTheNextInput) {
    std::vector<std::string> seen;
    e().input().setKeyHandler([&](const std::string& key, const std::string& phase) {
        seen.push_back(key + " " + phase);
        return true;
    });
    eng::queueBackKey();
    EXPECT_TRUE(seen.empty());
    e().advance(0);
    e().advance(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"back down", "back up"}));
}
