/*
 * Opens the hints store as a modal overlay, passing the method on as a scene parameter, if that
 * scene exists.
 */
#include "store/storeOverlay.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace storeOverlay {

bool exists() { return eng::hasEngine() && eng::engine().scenes().hasScene(kName); }

void open(const std::string& method) {
    if (!exists()) return;
    eng::SceneOptions o;
    o.isModal = true;
    o.params = {{"method", method}};
    eng::engine().scenes().showOverlay(kName, o);
}

}  // namespace storeOverlay
