/*
 * Builds a root group with four layers, added back to front, and records the root in a shared set
 * while the stage lives, so isRoot can answer for any object by its address alone.
 */
#include "engine/display/stage.h"
#include <set>

namespace eng {

static std::set<const DisplayObject*>& roots() {
    static std::set<const DisplayObject*> r;
    return r;
}

Stage::Stage() {
    root_ = std::make_shared<Group>();
    root_->name = "stage";
    background_ = root_->add<Group>();
    background_->name = "layer.background";
    scenes_ = root_->add<Group>();
    scenes_->name = "layer.scenes";
    overlays_ = root_->add<Group>();
    overlays_->name = "layer.overlays";
    top_ = root_->add<Group>();
    top_->name = "layer.top";
    roots().insert(root_.get());
}

Stage::~Stage() { roots().erase(root_.get()); }

bool Stage::isRoot(const DisplayObject* o) { return roots().count(o) != 0; }

}  // namespace eng
