#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/anim/easing.h"

namespace eng {

class Clock;
class DisplayObject;
using TransitionId = uint64_t;

// A value a transition moves besides the standard properties (a filter intensity, a counter).
struct TweenValue {
    std::function<float()> get;
    std::function<void(float)> set;
    float to = 0;
};

struct TweenProps {
    std::optional<float> x, y, alpha, xScale, yScale, rotation, width, height, desaturate;
    std::vector<TweenValue> values;
};

struct TweenOptions {
    int64_t time = 500;  // ms
    int64_t delay = 0;   // ms
    Easing easing;       // empty: linear
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::string tag;
};

// Property animations on the engine clock. At delay + time the properties hold their targets
// exactly and onComplete runs. An object that goes away takes its transitions with it.
class Transitions {
public:
    explicit Transitions(const Clock& clock) : clock_(clock) {}
    TransitionId to(const std::shared_ptr<DisplayObject>& obj, TweenProps props, TweenOptions opts);
    // Only custom values, no object.
    TransitionId tween(std::vector<TweenValue> values, TweenOptions opts);
    bool cancel(TransitionId id);
    int cancelObject(const DisplayObject* obj);
    int cancelTag(const std::string& tag);
    void cancelAll();
    // Ends the tagged transitions now: targets set, completions run.
    int completeTag(const std::string& tag);
    bool running(TransitionId id) const;
    size_t size() const { return items_.size(); }
    // Moves every transition to the clock's time; completions run after all values are set.
    void step();
    // Earliest uptime at which a transition starts or ends (-1 when none): virtual time stops there.
    int64_t nextEvent() const;

private:
    struct Channel {
        std::function<float()> get;
        std::function<void(float)> set;
        float from = 0, to = 0;
    };
    struct Item {
        TransitionId id;
        std::weak_ptr<DisplayObject> obj;
        bool hasObj = false;
        const DisplayObject* raw = nullptr;
        TweenProps props;
        TweenOptions opts;
        int64_t start;  // uptime when the delay ends
        bool started = false;
        std::vector<Channel> channels;
    };
    void begin(Item& it, DisplayObject* o);
    const Clock& clock_;
    std::vector<Item> items_;
    TransitionId next_ = 1;
};

}  // namespace eng
