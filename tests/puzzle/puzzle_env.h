#pragma once
// The real puzzle screen on a headless engine on virtual time, over a fresh install in a
// temporary documents directory and the small content of fixtures/content.json. A stand-in
// board records what the puzzle screen hands back to it.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "app/app_scenes.h"
#include "calendar/clock_setup.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/display/renderer.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "model/crosswordDB.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "platform/comm_device.h"
#include "scenes/puzzle/scene_puzzle.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "social/comm_follow.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"

namespace puzzletest {

// What the board would be told, and whether Back was still off when it came.
struct BoardVisit {
    nlohmann::json params;
    bool backDisabled = false;
};

class BoardStub : public eng::Scene {
public:
    static inline std::vector<BoardVisit> visits;
    void willShow(const nlohmann::json& p) override {
        visits.push_back({p, navigation::backNavigation().backDisabled});
    }
};

// Analytics events as the service would receive them.
class AnalyticsLog : public comm_analytics::Service {
public:
    std::vector<nlohmann::json> events;
    void configure(const std::string&) override {}
    void logEvent(const std::string& name, const nlohmann::json& params) override {
        nlohmann::json j = params;
        j["event"] = name;
        events.push_back(j);
    }
    void setScreen(const std::string&) override {}
    int count(const std::string& action) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const nlohmann::json& e) { return e.value("action", "") == action; }));
    }
};

class PuzzleFlow : public ::testing::Test {
protected:
    static constexpr int64_t kStartWallMs = 1'700'000'000'000;  // Nov 2023: past every review date

    void SetUp() override { start("iphone8"); }

    void TearDown() override { stop(); }

    void start(const std::string& device) {
        stop();
        docs_ = std::filesystem::temp_directory_path() /
                ("nasma-puzzle-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(docs_);
        eng::EngineOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.audio = false;
        o.device = device;
        o.docsDir = docs_.string();
        o.startWallMs = kStartWallMs;
        engine_ = std::make_unique<eng::Engine>(o);
        app_context::useEngine();
        comm_device::calcSafeArea();  // as start-up does
        restartStores();
        // As a first launch leaves it: the welcome coins granted, the first run over.
        coinsManager::coins();
        app_settings::set(app_settings::firstOpen, false);
        build_settings::reset();
        eng::ImageCache::instance().setPixelsPerUnit("ui/", 2);
        auto cs = config::contentSize(engine_->device());
        engine_->setContentSize(float(cs.width), float(cs.height));
        crosswordDB::setContentPath(std::string(NASMA_TEST_DIR) + "/fixtures/content.json");
        crosswordDB::reset();
        navigation::resetBackNavigation();
        services::get().reset();
        comm_follow::reset();
        analytics_ = std::make_shared<AnalyticsLog>();
        comm_analytics::setService(analytics_);
        // A player who agreed to everything at an earlier start.
        privacy::reset();
        privacy::answer(true, true);
        engine_->input().setKeyHandler(navigation::onKey);
        app::registerAllScenes(engine_->scenes());
        engine_->scenes().registerScene("scene_board", [] { return std::make_unique<BoardStub>(); });
        BoardStub::visits.clear();
    }

    void stop() {
        if (!engine_) return;
        clock_.reset();
        engine_.reset();
        app_context::set({});
        comm_analytics::setService(nullptr);
        services::get().reset();
        comm_follow::reset();
        crosswordDB::setContentPath("");
        restartStores();
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
    }

    // What a new run forgets: the stores' copies, the configuration's run and the catalogue.
    void restartStores() {
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        app_configuration::clearCommandLineValues();
        crosswordDB::reset();
    }

    // A network clock on the device clock, synced.
    void syncClock() {
        clock_ = calendar::makeNetworkClock(*engine_, engine_->http(), NetworkClock::kDeviceSource);
        clock_->sync();
        engine_->advance(10);
        ASSERT_TRUE(clock_->isSynced());
    }

    void config(const std::string& assignment) { app_configuration::setCommandLineValues({assignment}); }

    std::string run(const std::string& line) { return eng::Automation::instance().runLine(*engine_, line); }
    void wait(int64_t ms) { engine_->advance(ms); }
    nlohmann::json dump() { return eng::Automation::instance().dump(*engine_); }
    nlohmann::json puzzle() { return dump()["puzzle"]; }
    std::string scene() const { return engine_->scenes().current(); }
    std::string overlay() const { return engine_->scenes().overlay(); }

    scene_puzzle::PuzzleScene* puzzleScene() const {
        return dynamic_cast<scene_puzzle::PuzzleScene*>(engine_->scenes().scene(scene_puzzle::kName));
    }

    // Opens a clue and waits for the tray to slide in.
    void open(int level, const std::string& clueId) {
        ASSERT_EQ(run("goto scene_puzzle levelNum=" + std::to_string(level) + " clueId=" + clueId), "");
        wait(1000);
        ASSERT_NE(puzzleScene(), nullptr);
    }

    void tapAt(const nlohmann::json& centre) {
        ASSERT_EQ(run("tap " + std::to_string(centre[0].get<float>()) + " " + std::to_string(centre[1].get<float>())),
                  "");
    }

    // Taps the first visible key with the letter; false when there is none.
    bool tapKey(const std::string& letter) {
        const nlohmann::json p = puzzle();
        for (auto& k : p["keys"])
            if (k["letter"] == letter && k["visible"] == true) {
                tapAt(k["centre"]);
                return true;
            }
        return false;
    }

    // Taps the keys that spell the letters, waiting a little between taps as a player would.
    void spell(const std::vector<std::string>& letters) {
        for (auto& l : letters) {
            ASSERT_TRUE(tapKey(l)) << "no visible key " << l;
            wait(250);
        }
    }

    void tapBack() { tapAt({90, 46}); }  // the header's back area
    void tapHint(int i) { tapAt(puzzle()["hints"][size_t(i)]["centre"]); }
    void tapSlot(int index) { tapAt(puzzle()["slots"][size_t(index - 1)]["centre"]); }
    std::string rowValue() {
        std::string s;
        const nlohmann::json p = puzzle();
        for (auto& sl : p["slots"])
            s += sl["letter"].get<std::string>().empty() ? " " : sl["letter"].get<std::string>();
        return s;
    }
    int visibleKeys() {
        int n = 0;
        const nlohmann::json p = puzzle();
        for (auto& k : p["keys"]) n += k["visible"] == true;
        return n;
    }

    void setCoins(int n) { coinsManager::update(n - coinsManager::coins()); }

    std::vector<std::string> played() const { return engine_->audio().played(); }
    void clearPlayed() { engine_->audio().clearPlayed(); }
    int timesPlayed(const std::string& file) const {
        auto p = played();
        return int(std::count(p.begin(), p.end(), "sounds/" + file));
    }

    nlohmann::json docJson(const std::string& name) const {
        auto t = eng::readFile((docs_ / name).string());
        return t ? nlohmann::json::parse(*t, nullptr, false) : nlohmann::json();
    }

    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<NetworkClock> clock_;
    std::shared_ptr<AnalyticsLog> analytics_;
    std::filesystem::path docs_;
    static inline int counter_ = 0;
};

}  // namespace puzzletest
