#pragma once
#include <functional>
#include <map>
#include <string>
#include "engine/scene/scene_manager.h"

// Scenes and overlays register their factories from their own files:
//   static const bool registered = navigation::addScene("scene_board", [] { return std::make_unique<BoardScene>(); });
// and start-up hands them all to the engine's scene manager.
namespace navigation {

bool addScene(const std::string& name, eng::SceneFactory factory);
const std::map<std::string, eng::SceneFactory>& registeredScenes();
void registerAllScenes(eng::SceneManager& scenes);

}  // namespace navigation
