#pragma once
// What every target needs once: a documents directory of its own, the shipped resources, a
// device and a virtual clock, as the game has them at start-up.
#include "engine/core/source_dir.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"

namespace fuzzenv {

// The game's clock: a target moves it on when a cache must be stale again.
inline eng::VirtualClock& clock() {
    static eng::VirtualClock c{1'700'000'000'000};
    return c;
}

inline void setUp() {
    eng::VirtualClock& clock = fuzzenv::clock();
    static eng::DeviceProfile profile = *eng::findDeviceProfile("android");
    static eng::Audio audio;
    static std::string docs = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    eng::setLogQuiet(true);
    eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
    eng::dirs().docs = docs;
    app_context::set({&clock, &profile, &audio, docs});
}

// A headless engine on virtual time over the same documents folder, made once. Kept to the end
// of the process: tearing it down among the exit handlers races other statics.
inline eng::Engine& headlessEngine() {
    static eng::Engine* e = [] {
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.docsDir = eng::dirs().docs;
        o.startWallMs = 1'700'000'000'000;
        return new eng::Engine(o);
    }();
    return *e;
}

}  // namespace fuzzenv
