#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include "engine/core/engine.h"

// A headless engine on virtual time with a fresh documents directory.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { start("iphone8"); }
    void TearDown() override { stop(); }
    // A test may start again on another device: the first engine's folder goes too.
    void start(const std::string& device, int pw = 0, int ph = 0) {
        stop();
        docs_ = std::filesystem::temp_directory_path() /
                ("nasma-engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        eng::EngineOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.audio = false;
        o.device = device;
        o.docsDir = docs_.string();
        o.pixelWidth = pw;
        o.pixelHeight = ph;
        o.startWallMs = 1'700'000'000'000;
        eng_ = std::make_unique<eng::Engine>(o);
    }
    void stop() {
        eng_.reset();
        std::error_code ec;
        if (!docs_.empty()) std::filesystem::remove_all(docs_, ec);
    }
    eng::Engine& e() { return *eng_; }
    std::unique_ptr<eng::Engine> eng_;
    std::filesystem::path docs_;
    static inline int counter_ = 0;
};
