/*
 * Registers the engine's demo scene beside the scenes the game's own navigation registers.
 */
#include "app/app_scenes.h"
#include "app/demo_scene.h"
#include "navigation/sceneRegistry.h"

namespace app {

void registerAllScenes(eng::SceneManager& scenes) {
    scenes.registerScene("demo", makeDemoScene);
    navigation::registerAllScenes(scenes);
}

}  // namespace app
