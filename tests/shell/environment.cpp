#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include "config/build_settings.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace {
// Every test reads the build settings of the source tree.
class ResEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        build_settings::reset();
    }
};
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new ResEnvironment);
}  // namespace
