/*
 * Keeps one process-wide map from name to scene factory, which addScene fills and
 * registerAllScenes passes on to a scene manager.
 */
#include "navigation/sceneRegistry.h"

namespace navigation {

// The map is built on first use, so addScene also works from another file's static initialiser,
// whichever runs first.
static std::map<std::string, eng::SceneFactory>& table() {
    static std::map<std::string, eng::SceneFactory> t;
    return t;
}

bool addScene(const std::string& name, eng::SceneFactory factory) {
    // A second factory under the same name replaces the first.
    table()[name] = std::move(factory);
    return true;
}

const std::map<std::string, eng::SceneFactory>& registeredScenes() { return table(); }

void registerAllScenes(eng::SceneManager& scenes) {
    for (auto& [name, f] : table()) scenes.registerScene(name, f);
}

}  // namespace navigation
