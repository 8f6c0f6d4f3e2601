#pragma once
// The real game headless on virtual time, in process: start-up's shell, a network clock on the
// device clock (or on an address that never answers), and the menus' scenes, from a fresh
// install in a temporary documents directory.
#include "engine/core/source_dir.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <set>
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
#include "engine/services/services.h"
#include "model/crosswordDB.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "platform/comm_device.h"
#include "scenes/menus/menuSteps.h"
#include "scenes/menus/popup_settings.h"
#include "scenes/menus/popup_starsCong.h"
#include "scenes/menus/scene_levels.h"
#include "scenes/menus/scene_main_menu.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "social/comm_follow.h"
#include "storage/comm_datasaver.h"

namespace menutest {

// The share service with the apps a test chooses; shares are recorded as the simulator's are.
class FakeShare : public eng::ShareService {
public:
    std::set<std::string> apps;
    struct Shared {
        std::string service, text, image;
    };
    std::vector<Shared> shared;
    bool isInstalled(const std::string& s) const override { return apps.count(s) != 0; }
    bool share(const std::string& s, const std::string& t, const std::string& i) override {
        shared.push_back({s, t, i});
        return true;
    }
    bool sharePanel(const std::string& t, const std::string& i) override { return share("system", t, i); }
};

// A scene standing in for another Part's, recording how it was entered.
class RecordingScene : public eng::Scene {
public:
    explicit RecordingScene(std::vector<nlohmann::json>* log) : log_(log) {}
    void create(const nlohmann::json& p) override { log_->push_back(p); }
private:
    std::vector<nlohmann::json>* log_;
};

// An address where nothing answers: the clock's request fails at once.
inline constexpr const char* kNoTimeServer = "http://127.0.0.1:9/";

// How the game is started.
struct Launch {
    std::string device = "iphone8";
    std::string deviceTime = "2026-01-10 12:00:00";  // local
    std::string timeUrl = NetworkClock::kDeviceSource;
    std::vector<std::string> sets;  // configuration values, REMOTE_NAME=JSON
    bool syncAtStart = true;        // start-up's first sync of the clock
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-menus-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    }

    void TearDown() override {
        stop();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    // Starts the game as start-up does, on the main menu (unless `first` names another scene).
    void start(const Launch& r = Launch(), const std::string& first = "scene_main_menu") {
        stop();
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.device = r.device;
        o.docsDir = docs;
        o.startWallMs = *calendar::deviceTimeToEpochMs(r.deviceTime);
        engine = std::make_unique<eng::Engine>(o);
        app_context::useEngine();
        comm_device::calcSafeArea();  // as start-up does
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        build_settings::load(eng::joinPath(eng::dirs().res, "settings.json"));
        // Unless a test names its own start, a Ramadan long past (normal mode), as the tests were
        // written against; without any, the shipped calendar's next Ramadan would count.
        std::vector<std::string> sets = r.sets;
        if (std::none_of(sets.begin(), sets.end(),
                         [](const std::string& s) { return s.rfind("ramadanStart=", 0) == 0; }))
            sets.insert(sets.begin(), "ramadanStart=27 May 2017 00:00:01");
        ASSERT_TRUE(app_configuration::setCommandLineValues(sets).empty());
        comm_analytics::setService(nullptr);
        // A player who agreed to everything at an earlier start.
        privacy::reset();
        privacy::answer(true, true);
        crosswordDB::reset();
        comm_follow::reset();
        services::get().reset();
        navigation::resetBackNavigation();
        eng::ImageCache::instance().setPixelsPerUnit("ui/", 2);
        auto cs = config::contentSize(engine->device());
        engine->setContentSize(float(cs.width), float(cs.height));
        auto s = std::make_unique<FakeShare>();
        share = s.get();
        share->apps = engine->device().installedApps;
        engine->services().setShareService(std::move(s));
        clock = calendar::makeNetworkClock(*engine, engine->http(), r.timeUrl);
        if (r.syncAtStart) clock->sync();
        engine->input().setKeyHandler(navigation::onKey);
        app::registerAllScenes(engine->scenes());
        // A test binary keeps only what it refers to: the menus are registered by hand.
        auto& sc = engine->scenes();
        sc.registerScene(scene_main_menu::kName, scene_main_menu::make);
        sc.registerScene(scene_levels::kName, scene_levels::make);
        sc.registerScene(popup_settings::kName, popup_settings::make);
        sc.registerScene(popup_starsCong::kName, popup_starsCong::make);
        menuSteps::addSteps();
        engine->scenes().registerScene("scene_board",
                                       [this] { return std::make_unique<RecordingScene>(&boardEntries); });
        engine->scenes().gotoScene(first);
        engine->advance(0);
    }

    void stop() {
        if (!engine) return;
        clock.reset();
        engine.reset();
        app_context::set({});
        app_configuration::resetRun();
        navigation::resetBackNavigation();
        comm_datasaver::reloadAll();
        crosswordDB::reset();
        services::get().reset();
    }

    // Progress or settings from an earlier run, written before start().
    void writeDoc(const std::string& name, const std::string& text) {
        ASSERT_TRUE(eng::writeFileAtomic(eng::joinPath(docs, name), text));
    }
    void setSettings(const nlohmann::json& values) { writeDoc("settings", values.dump()); }
    // Stars by level, from level 1.
    void setStars(const std::vector<int>& stars) {
        app_context::set({nullptr, nullptr, nullptr, docs});
        comm_datasaver::Store s("level_stars", true);
        for (size_t i = 0; i < stars.size(); ++i) s.set(int(i + 1), stars[i], true);
        ASSERT_TRUE(s.save());
        app_context::set({});
        comm_datasaver::reloadAll();
    }

    std::string run(const std::string& line) { return eng::Automation::instance().runLine(*engine, line); }
    void wait(int64_t ms) { engine->advance(ms); }
    // Polls the network until a link was opened (the privacy notice looks for its page first).
    void waitForALink() {
        for (int i = 0; i < 300 && engine->services().record()["opened"].empty(); ++i) {
            engine->http().waitAll(20);
            wait(20);
        }
    }
    void back() {
        engine->input().key("back", "down");
        engine->advance(0);
    }
    nlohmann::json dump() { return eng::Automation::instance().dump(*engine); }
    std::string scene() { return engine->scenes().current(); }
    std::string overlay() { return engine->scenes().overlay(); }
    bool hasText(const std::string& t) {
        nlohmann::json d = dump();
        for (auto& x : d["texts"])
            if (x["text"] == t) return true;
        return false;
    }
    nlohmann::json tile(int day) {
        nlohmann::json d = dump();
        for (auto& t : d["days"]["tiles"])
            if (t["day"] == day) return t;
        return nullptr;
    }
    // Taps the centre of a day's tile.
    void tapDay(int day) {
        auto t = tile(day);
        ASSERT_FALSE(t.is_null()) << "no tile of day " << day;
        const float x = t["centre"][0], y = t["centre"][1];
        ASSERT_EQ(run("tap " + std::to_string(x) + " " + std::to_string(y)), "");
    }
    // From the main menu to the days, after the menu's buttons have come in.
    void toDays() {
        wait(3000);
        ASSERT_EQ(run("tapName mainMenu.play"), "");
        wait(400);
        ASSERT_EQ(scene(), "scene_levels");
    }
    std::vector<std::string> played() { return engine->audio().played(); }

    std::string docs;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<NetworkClock> clock;
    FakeShare* share = nullptr;
    std::vector<nlohmann::json> boardEntries;
};

}  // namespace menutest
