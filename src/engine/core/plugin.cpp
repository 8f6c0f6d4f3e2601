/*
 * Loads modules on first request, trying each candidate folder until one yields the wanted symbol,
 * and answers later requests from a cache. In the browser build pluginEntry returns null at once.
 */
#include "engine/core/plugin.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include "engine/core/log.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace eng {

#ifndef __EMSCRIPTEN__
namespace fs = std::filesystem;

static std::vector<fs::path> pluginDirs() {
    if (const char* env = std::getenv("NASMA_PLUGIN_DIR"); env && *env) return {env};
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path bin = self.parent_path();
    // A program in /usr/bin searches /usr/bin first, then /usr/lib/nasma.
    return {bin, bin.parent_path() / "lib" / "nasma"};
}
#endif

void* pluginEntry(const std::string& module, const char* symbol) {
#ifdef __EMSCRIPTEN__
    (void)module;
    (void)symbol;
    return nullptr;
#else
    // One attempt per module and symbol: a missing module is said once.
    static std::map<std::string, void*> found;
    std::string key = module + ":" + symbol;
    if (auto it = found.find(key); it != found.end()) return it->second;
    void* entry = nullptr;
    std::string why = "not found";
    for (const fs::path& dir : pluginDirs()) {
        fs::path file = dir / (module + ".so");
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        // RTLD_NOW resolves undefined functions at load time, so a missing one fails here with a
        // reason instead of at a later call.
        void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            why = e ? e : "not loadable";
            continue;
        }
        entry = dlsym(h, symbol);
        if (entry) break;
        why = file.string() + " has no " + symbol;
    }
    if (!entry) logLine("plugin " + module + ": " + why);
    // Null is stored too, so a module added later in the run is not picked up for a symbol already
    // asked for.
    found[key] = entry;
    return entry;
#endif
}

bool libraryMapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // Matching starts at the last slash, so a folder name does not count: "foo" is not found
        // in /opt/foo/libbar.so.
        auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(name, slash) != std::string::npos) return true;
    }
    return false;
}

}  // namespace eng
