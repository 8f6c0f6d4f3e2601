#pragma once
#include "engine/display/object.h"

namespace eng {

// The root of everything drawn, in layers from back to front.
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    Group& root() { return *root_; }
    Group& background() { return *background_; }  // full-screen background behind every scene
    Group& scenes() { return *scenes_; }          // scene views
    Group& overlays() { return *overlays_; }      // overlay views above the scene
    Group& top() { return *top_; }                // above everything (banners, debug)
    static bool isRoot(const DisplayObject* o);
private:
    GroupPtr root_, background_, scenes_, overlays_, top_;
};

}  // namespace eng
