#pragma once
#include <string>

namespace eng {

// A module of the program's own, loaded when first needed and kept for the run (the libraries
// it maps cannot be unloaded safely). It is looked for beside the program (a build) and in
// <prefix>/lib/nasma (an installed program); NASMA_PLUGIN_DIR names the one folder to look in
// instead. Returns the module's entry point `symbol`, or null (said once in the log) when the
// module is not there or not loadable.
void* pluginEntry(const std::string& module, const char* symbol);

// Whether a library whose file name contains `name` is mapped into this process.
bool libraryMapped(const std::string& name);

}  // namespace eng
