#pragma once
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "storage/comm_datasaver.h"

// A fresh install in a temporary documents directory, on a virtual clock and a chosen device,
// with the build settings of the source tree.
class ShellTest : public ::testing::Test {
protected:
    static constexpr int64_t kStartWallMs = 1'700'000'000'000;  // Nov 2023

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-shell-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so docs is copied from tmpl after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        build_settings::reset();
        useDevice(*eng::findDeviceProfile("android"));
        comm_analytics::setService(nullptr);
    }

    // A player who agreed to analytics and personalised ads.
    void agree() {
        privacy::reset();
        privacy::answer(true, true);
    }

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
        // The context points at members of this fixture, so it is emptied before they are
        // destroyed.
        app_context::set({});
        restart();
    }

    void useDevice(const eng::DeviceProfile& p) {
        // Copied into the member because the context keeps a pointer to it, which must outlive the
        // argument.
        profile = p;
        app_context::set({&clock, &profile, &audio, docs});
        restart();
    }

    // What a restart of the app forgets: every in-memory store copy and the run's choices.
    void restart() {
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
    }

    std::string docPath(const std::string& name) const { return eng::joinPath(docs, name); }
    std::string readDoc(const std::string& name) const { return eng::readFile(docPath(name)).value_or("<missing>"); }
    void writeDoc(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::writeFileAtomic(docPath(name), text));
    }
    void removeFileIfAny(const std::string& name) const { eng::removeFile(docPath(name)); }
    nlohmann::json docJson(const std::string& name) const {
        // With exceptions off, a missing or broken file gives a discarded value, so test
        // is_object() before indexing.
        return nlohmann::json::parse(readDoc(name), nullptr, false);
    }

    std::string docs;
    eng::VirtualClock clock{kStartWallMs};
    eng::DeviceProfile profile;
    eng::Audio audio;
};
