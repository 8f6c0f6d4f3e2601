/*
 * Gives each remote test an install of its own: SetUp makes a temporary directory, puts a recorder
 * in the place of the analytics, hands the sources the fixture's HTTP client and picks a device.
 * The app context then points at the fixture's own clock, profile and audio. useDevice() and
 * restart() drop what is held in memory while the documents stay, so one test can play several
 * runs on the same install. Requests are waited for in settle(), after which stores and reports
 * can be checked.
 */
#pragma once
// A fresh install for the remote sources: a temporary documents directory on a virtual clock,
// a chosen device, and an HTTP client of the test's own that the sources talk through.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "../support/local_http_server.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/device/device_profile.h"
#include "engine/net/http_client.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "remote/comm_Farse.h"
#include "remote/comm_firebase_config.h"
#include "remote/comm_parse.h"
#include "remote/comm_remoteConfSetup.h"
#include "remote/parse_mod_wrapper.h"
#include "remote/remote_http.h"
#include "storage/comm_datasaver.h"

// Every analytics call, in order.
struct RecordingAnalytics : comm_analytics::Service {
    std::vector<nlohmann::json> events;
    void configure(const std::string&) override {}
    void logEvent(const std::string& name, const nlohmann::json& params) override {
        events.push_back({{"name", name}, {"params", params}});
    }
    void setScreen(const std::string&) override {}
    // The "ga_analytics" events of a category and action, as [label, num] pairs.
    std::vector<nlohmann::json> reports(const std::string& category, const std::string& action) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events) {
            const auto& p = e["params"];
            // Both fields must match. A missing label or num comes back as null, so a report
            // without a number still yields a pair.
            if (p.value("category", "") == category && p.value("action", "") == action)
                out.push_back({p.value("label", nlohmann::json()), p.value("num", nlohmann::json())});
        }
        return out;
    }
};

class RemoteTest : public ::testing::Test {
protected:
    static constexpr int64_t kStartWallMs = 1'700'000'000'000;

    void SetUp() override {
        // mkdtemp writes over the six X in place, so the name has to be a mutable string, and docs
        // takes it only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-remote-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        build_settings::reset();
        analytics = std::make_shared<RecordingAnalytics>();
        comm_analytics::setService(analytics);
        remote_http::use(&http);
        remote_http::setTimeoutMs(1500);
        useDevice(*eng::findDeviceProfile("android"));
        // A player who agreed to everything at an earlier start.
        privacy::reset();
        privacy::answer(true, true);
    }

    void TearDown() override {
        // Requests end first, while the client is still installed and the objects their callbacks
        // use still exist.
        http.cancelAll();
        remote_http::use(nullptr);
        remote_http::setTimeoutMs(0);
        comm_firebase_config::setPlayServicesVersion(std::nullopt);
        comm_firebase_config::setAfterCompletion(nullptr);
        comm_analytics::setService(nullptr);
        app_context::set({});
        restart();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    void useDevice(const eng::DeviceProfile& p) {
        // The context gets the address of this member, so the profile is copied into it and a
        // later call replaces it in place.
        profile = p;
        app_context::set({&clock, &profile, &audio, docs});
        restart();
    }

    // What a restart of the app forgets: in-memory stores, the run's choices and connections.
    void restart() {
        http.cancelAll();
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        comm_remoteConfSetup::resetRun();
    }

    // ASSERT_TRUE returns from settle() only: after a timeout the failure is recorded and the
    // calling test goes on.
    void settle() { ASSERT_TRUE(http.waitAll(10000)); }
    // Moves the virtual clock alone: 0.5 gives 1,800,000 ms and no real time passes.
    void advanceHours(double h) { clock.advance(int64_t(h * 3600 * 1000)); }

    std::string docPath(const std::string& name) const { return eng::joinPath(docs, name); }
    // A file that cannot be read gives a marker text, which tells it apart from an empty one.
    std::string readDoc(const std::string& name) const { return eng::readFile(docPath(name)).value_or("<missing>"); }
    void writeDoc(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::writeFileAtomic(docPath(name), text));
    }

    std::string docs;
    eng::VirtualClock clock{kStartWallMs};
    eng::DeviceProfile profile;
    eng::Audio audio;
    eng::net::HttpClient http;
    std::shared_ptr<RecordingAnalytics> analytics;
};
