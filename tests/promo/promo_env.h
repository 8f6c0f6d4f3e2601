#pragma once
// The menus' in-process game with the promotion module installed, and a local server that
// serves the promotion pictures the way the backend's static folder does.
#include "engine/core/source_dir.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include "../menus/menu_env.h"
#include "../support/local_http_server.h"
#include "engine/display/stage.h"
#include "promo/AdBanner.h"
#include "promo/badge.h"
#include "promo/logoPromotion.h"
#include "promo/makerGames.h"
#include "promo/promo.h"
#include "scenes/menus/popup.h"

namespace promotest {

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A picture the backend serves.
inline std::string served(const std::string& name) {
    return fileText(std::string(NASMA_SOURCE_DIR) + "/backend/static/promo/" + name);
}

class PromoTest : public menutest::MenuTest {
protected:
    // The game started with the promotions installed, on the main menu (or `first`).
    void startWithPromo(menutest::Launch l = {}, const std::string& first = "scene_main_menu") {
        start(l, "demo");
        promo::install();
        if (first != "demo") {
            ASSERT_EQ(run("goto " + first), "");
        }
        wait(0);
    }
    // Lets the downloads finish and the game take them.
    void settle(int64_t timeoutMs = 15000) {
        ASSERT_TRUE(engine->http().waitAll(timeoutMs));
        wait(0);
    }
    nlohmann::json promoDump() { return dump()["promo"]; }
    nlohmann::json opened() { return engine->services().record()["opened"]; }
    std::vector<std::string> openedUrls() {
        std::vector<std::string> out;
        for (auto& o : opened()) out.push_back(o["url"]);
        return out;
    }
    // Files under a folder, by path relative to it.
    static std::set<std::string> filesUnder(const std::string& dir) {
        std::set<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file()) out.insert(std::filesystem::relative(e.path(), dir).string());
        return out;
    }
};

}  // namespace promotest
