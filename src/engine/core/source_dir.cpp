/*
 * Returns two paths fixed when this file is compiled.
 */
#include "engine/core/source_dir.h"

namespace eng {
const char* sourceDir() { return NASMA_SOURCE_DIR_PATH; }
const char* binaryDir() { return NASMA_BIN_DIR_PATH; }
}  // namespace eng
