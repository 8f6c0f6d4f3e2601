#pragma once
// The ads layer on a fresh install: a virtual clock whose timers the simulated networks answer
// on, a chosen device, configuration given per test and the analytics events caught.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "../shell/shell_fixture.h"
#include "ads/displayNetworks.h"
#include "ads/sim/adScreen.h"
#include "ads/sim/simServices.h"
#include "engine/core/timers.h"
#include "services/services.h"

class AdsTest : public ShellTest {
protected:
    struct Analytics : comm_analytics::Service {
        std::vector<nlohmann::json> events;
        void configure(const std::string&) override {}
        void logEvent(const std::string&, const nlohmann::json& p) override { events.push_back(p); }
        void setScreen(const std::string&) override {}
    };

    void SetUp() override {
        ShellTest::SetUp();
        useDevice(*eng::findDeviceProfile("iphone8"));
        simSdk::reset();
        simSdk::setTimers(&timers);
        analytics = std::make_shared<Analytics>();
        comm_analytics::setService(analytics);
        // A player who agreed to everything at an earlier start.
        privacy::reset();
        privacy::answer(true, true);
    }

    void TearDown() override {
        adScreen::reset();
        simSdk::setPlacementNamer(nullptr);
        simSdk::setTimers(nullptr);
        simSdk::reset();
        services::get().reset();
        comm_analytics::setService(nullptr);
        ShellTest::TearDown();
    }

    // Moves time on, firing every timer on its due time.
    void wait(int64_t ms) {
        const int64_t end = clock.uptimeMs() + ms;
        for (int64_t due; (due = timers.nextDue()) >= 0 && due <= end;) {
            clock.advance(due - clock.uptimeMs());
            timers.fireDue();
        }
        clock.advance(end - clock.uptimeMs());
    }

    void config(const std::string& assignment) {
        ASSERT_TRUE(app_configuration::setCommandLineValues({assignment}).empty()) << assignment;
    }

    // Every network fills after `ms`, or never.
    void networks(const std::string& json) {
        std::vector<std::string> problems;
        simSdk::use(simSdk::parse(nlohmann::json::parse(json), problems));
        ASSERT_TRUE(problems.empty()) << problems.front();
    }

    // The analytics actions of the "Ads" category, with their labels.
    std::vector<std::string> adEvents() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events)
            if (e.value("category", "") == "Ads") out.push_back(e.value("action", "") + " " + e.value("label", ""));
        return out;
    }

    eng::Timers timers{clock};
    std::shared_ptr<Analytics> analytics;
    ads::DisplayNetworks displayNetworks;
};
