#pragma once
#include "engine/scene/scene_manager.h"

namespace app {

// Hands the scene manager every scene the game registered, and the engine's demo.
void registerAllScenes(eng::SceneManager& scenes);

}  // namespace app
