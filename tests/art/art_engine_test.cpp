#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "engine/display/object.h"
#include "engine/display/renderer.h"

// The game draws the interface pictures through the engine: each must come out at the content
// size it is laid out with, once the folder's pixel density is known.
TEST(ArtThroughTheEngine, EveryInterfaceImageHasItsContentSize) {
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    auto text = eng::readFile(eng::dirs().res + "/ui/manifest.json");
    ASSERT_TRUE(text);
    auto m = nlohmann::json::parse(*text);
    auto& cache = eng::ImageCache::instance();
    cache.setPixelsPerUnit("ui/", m["pixelsPerUnit"].get<float>());
    int n = 0;
    for (auto& e : m["images"]) {
        std::string path = e["path"];
        SCOPED_TRACE(path);
        eng::Image img(path);  // "res/ui/..." as the game names them
        ASSERT_TRUE(img.loaded());
        EXPECT_NEAR(img.width(), e["size"][0].get<double>(), 0.51);
        EXPECT_NEAR(img.height(), e["size"][1].get<double>(), 0.51);
        ++n;
    }
    EXPECT_GT(n, 100);
    cache.setPixelsPerUnit("ui/", 1);
}
