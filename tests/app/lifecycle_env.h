/*
 * Gives each test a documents folder of its own and lets it launch the game there as often as it
 * likes. start() first shuts the previous run down, then builds the engine, reloads the stores
 * from the folder, puts the fakes in place and only then calls the start-up, which finds them
 * there. Since the folder outlives stop(), a second start() acts as a relaunch over the saved
 * data. wait() moves the virtual clock; run() and dump() drive and read the game through its
 * automation.
 */
#pragma once
// The game's real start-up on virtual time, in process, with the ad layers replaced by fakes
// that write every call into one log, so orders can be checked.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "app/lifecycle.h"
#include "app/startup.h"
#include "calendar/clock_setup.h"
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/services/services.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "platform/comm_crash_report.h"
#include "services/services.h"
#include "storage/comm_datasaver.h"

namespace lifetest {

using Log = std::vector<std::string>;

// init() keeps the callback and starts nothing, so a test reports a shown ad itself by calling
// onShown. log belongs to the fixture.
struct Ads : services::FullscreenAds {
    Log* log;
    std::function<void(const std::string&)> onShown;
    explicit Ads(Log* l) : log(l) {}
    void init(std::function<void(const std::string&)> cb) override { onShown = std::move(cb); }
    void load(const std::string& p) override { log->push_back("load " + p); }
    void resume() override { log->push_back("fullscreen resume"); }
    void pause() override { log->push_back("fullscreen pause"); }
};
struct Banners : services::Banners {
    Log* log;
    explicit Banners(Log* l) : log(l) {}
    void resume() override { log->push_back("banner resume"); }
    void pause() override { log->push_back("banner pause"); }
};
// Holds on to its callback as Ads does: calling onWatched stands for a watched video, and start()
// itself logs nothing.
struct Video : services::RewardedVideo {
    Log* log;
    std::function<void()> onWatched;
    explicit Video(Log* l) : log(l) {}
    void start(std::function<void()> cb) override { onWatched = std::move(cb); }
    void resume() override { log->push_back("video resume"); }
    void pause() override { log->push_back("video pause"); }
};

struct Launch {
    std::string device = "iphone8";
    std::string deviceTime = "2025-02-20 12:00:00";
    std::vector<std::string> sets = {"ramadanStart=\"1 March 2025 00:00:01\""};
    nlohmann::json launchNotification;
    std::string timeUrl = NetworkClock::kDeviceSource;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-life-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        comm_crash_report::setSink([this](const std::string& l) { crashLog.push_back(l); });
    }
    void TearDown() override {
        stop();
        // The sink captures this, so it must be gone before the fixture is destroyed.
        comm_crash_report::setSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    void start(const Launch& l = Launch()) {
        stop();
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.device = l.device;
        o.docsDir = docs;
        o.startWallMs = *calendar::deviceTimeToEpochMs(l.deviceTime);
        engine = std::make_unique<eng::Engine>(o);
        app_context::useEngine();
        // Drops what the last run held in memory, so that this start sees the files now in the
        // folder, including those from writeDoc.
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        build_settings::load(eng::joinPath(eng::dirs().res, "settings.json"));
        // A backend that refuses at once: the account's tries in the background, days of virtual
        // time long, then cost nothing, where a name to look up costs real time at every try.
        build_settings::set("/parse/serverUrl", "http://127.0.0.1:9/parse/");
        // A failed ASSERT leaves start() only; the test that called it goes on.
        ASSERT_TRUE(app_configuration::setCommandLineValues(l.sets).empty());
        comm_analytics::setService(nullptr);
        services::get().reset();
        navigation::resetBackNavigation();
        // The services own the fakes; these pointers hold until the next reset, by stop() or
        // another start(). They must be in place before startUp, which hands them their callbacks.
        ads = &services::get().emplace<Ads>(&log);
        banners = &services::get().emplace<Banners>(&log);
        video = &services::get().emplace<Video>(&log);
        app::StartUpOptions so;
        so.timeUrl = l.timeUrl;
        so.seed = 1;
        so.launchNotification = l.launchNotification;
        so.firstScene = "none";
        so.consent = "accept";  // a player who agreed at an earlier start
        privacy::reset();
        clock = app::startUp(*engine, so);
        engine->advance(0);
    }
    void stop() {
        // start() and TearDown both call stop(), so it has to do nothing before the first launch
        // and after an earlier stop.
        if (!engine) return;
        clock.reset();
        engine.reset();
        app_context::set({});
        app_configuration::resetRun();
        comm_datasaver::reloadAll();
        services::get().reset();
    }
    // Meant for use before start(), which is where the stores are reloaded from the folder.
    void writeDoc(const std::string& name, const nlohmann::json& j) {
        ASSERT_TRUE(eng::writeFileAtomic(eng::joinPath(docs, name), j.dump()));
    }
    void wait(int64_t ms) { engine->advance(ms); }
    // Returns the step's error text; empty means it succeeded.
    std::string run(const std::string& line) { return eng::Automation::instance().runLine(*engine, line); }
    nlohmann::json dump() { return eng::Automation::instance().dump(*engine); }
    bool hasText(const std::string& t) {
        // The copy must be named: before C++23, looping over dump()["texts"] directly would leave
        // the loop with a reference into a destroyed temporary.
        nlohmann::json d = dump();
        for (auto& x : d["texts"])
            if (x["text"] == t) return true;
        return false;
    }
    // Counts whole entries since the last log.clear(); start() does not clear the log.
    int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    std::string docs;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<NetworkClock> clock;
    Log log, crashLog;
    Ads* ads = nullptr;
    Banners* banners = nullptr;
    Video* video = nullptr;
};

}  // namespace lifetest
