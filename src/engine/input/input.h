#pragma once
#include <functional>
#include <memory>
#include <string>
#include "engine/display/object.h"

namespace eng {

class Stage;
class SceneManager;
class Clock;

// Touches in content coordinates, dispatched to the objects under the finger from front to
// back until a handler returns true. An object with touch focus gets every later phase of the
// touch alone. A short touch that stays in place is also a tap.
class Input {
public:
    Input(Stage& stage, SceneManager& scenes, const Clock& clock) : stage_(stage), scenes_(scenes), clock_(clock) {}
    void touch(TouchPhase phase, float x, float y, int id = 0);
    // The mouse wheel at a content point: offered to the objects under it and their groups,
    // front to back, until an onWheel takes it.
    void wheel(float x, float y, float notches);
    void setFocus(DisplayObject* obj);  // nullptr releases it
    DisplayObject* focus() const;
    // Key handler of the game: true when it took the key. Returns whether it was taken.
    void setKeyHandler(std::function<bool(const std::string& key, const std::string& phase)> h) {
        keyHandler_ = std::move(h);
    }
    bool key(const std::string& key, const std::string& phase);
    // The objects under a content point that may take touches, front to back.
    std::vector<ObjectPtr> hitList(float x, float y) const;
    static constexpr float kTapSlop = 20;  // content units a tap may move
    static constexpr int64_t kTapMaxMs = 1000;
private:
    Stage& stage_;
    SceneManager& scenes_;
    const Clock& clock_;
    std::weak_ptr<DisplayObject> focus_;
    bool down_ = false;
    float x0_ = 0, y0_ = 0;
    int64_t t0_ = 0;
    bool tapPossible_ = false;
    std::function<bool(const std::string&, const std::string&)> keyHandler_;
};

}  // namespace eng
