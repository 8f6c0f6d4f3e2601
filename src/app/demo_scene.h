#pragma once
#include <memory>
#include "engine/scene/scene_manager.h"

namespace app {
// A showcase of what the engine draws: Arabic text in a box, a masked picture and its
// desaturated copy, a rotating group and a panel sliding in with an overshoot.
std::unique_ptr<eng::Scene> makeDemoScene();
}  // namespace app
