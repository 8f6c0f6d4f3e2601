#pragma once
// What every target needs once: a documents directory of its own, the shipped resources, a
// device and a virtual clock, as the game has them at start-up.
#include "engine/core/source_dir.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"

namespace fuzzenv {

inline void setUp() {
    static eng::VirtualClock clock{1'700'000'000'000};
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

}  // namespace fuzzenv
