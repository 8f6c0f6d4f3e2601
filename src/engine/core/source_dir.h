#pragma once
#include <string>

// Where this build's sources and build folder are, for runs from the build tree and for the tests.
// Read from one compiled file, not the command line or a generated header, so that a clone
// elsewhere still hits the compiler cache for every other file.
namespace eng {
const char* sourceDir();
const char* binaryDir();
}  // namespace eng

#ifndef NASMA_SOURCE_DIR  // a build may place the resources elsewhere
#define NASMA_SOURCE_DIR (::eng::sourceDir())
#endif
#define NASMA_BIN_DIR (::eng::binaryDir())
#ifdef NASMA_TEST_NAME
#define NASMA_TEST_DIR (std::string(NASMA_SOURCE_DIR) + "/tests/" NASMA_TEST_NAME)
#endif
