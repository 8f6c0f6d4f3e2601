/*
 * Runs timed changes of display object properties and of free values. to and tween only queue an
 * item; step, called again and again, starts the items whose delay is over, writes the eased
 * values and removes those that have ended. Objects are held weakly, so a transition does not keep
 * its target alive. Callbacks may change the list of items, and this decides the order of work in
 * step and completeTag.
 */
#include "engine/anim/transitions.h"
#include <algorithm>
#include "engine/core/clock.h"
#include "engine/display/object.h"

namespace eng {

// A negative time or delay counts as 0, and a time of 0 puts the target value in place on the
// first step after the delay. hasObj is kept because a weak pointer that never had an object looks
// the same as one whose object is gone; raw is the address cancelObject compares.
TransitionId Transitions::to(const std::shared_ptr<DisplayObject>& obj, TweenProps props, TweenOptions opts) {
    Item it;
    it.id = next_++;
    it.obj = obj;
    it.hasObj = obj != nullptr;
    it.raw = obj.get();
    it.props = std::move(props);
    it.opts = std::move(opts);
    it.opts.time = std::max<int64_t>(0, it.opts.time);
    it.start = clock_.uptimeMs() + std::max<int64_t>(0, it.opts.delay);
    items_.push_back(std::move(it));
    return items_.back().id;
}

TransitionId Transitions::tween(std::vector<TweenValue> values, TweenOptions opts) {
    TweenProps p;
    p.values = std::move(values);
    return to(nullptr, std::move(p), std::move(opts));
}

// Cancelling leaves the values where the last step put them and does not call onComplete.
bool Transitions::cancel(TransitionId id) {
    auto n = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](auto& i) { return i.id == id; }), items_.end());
    return items_.size() != n;
}

int Transitions::cancelObject(const DisplayObject* obj) {
    auto n = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](auto& i) { return i.hasObj && i.raw == obj; }),
                 items_.end());
    return int(n - items_.size());
}

int Transitions::cancelTag(const std::string& tag) {
    auto n = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](auto& i) { return i.opts.tag == tag; }),
                 items_.end());
    return int(n - items_.size());
}

void Transitions::cancelAll() { items_.clear(); }

// Jumps the tagged items to their end. They are moved out of items_ first, so callbacks that add
// or cancel transitions do not disturb the loops here.
int Transitions::completeTag(const std::string& tag) {
    std::vector<Item> mine;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->opts.tag == tag) {
            mine.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& it : mine) {
        auto keep = it.obj.lock();
        if (it.hasObj && !keep) continue;
        // An item still in its delay has no channels yet; begin makes them and calls onStart.
        if (!it.started) begin(it, keep.get());
        for (auto& c : it.channels) c.set(c.to);
    }
    // A second loop, so that the final values of the whole group are set before the first
    // onComplete runs.
    for (auto& it : mine)
        if (it.opts.onComplete) it.opts.onComplete();
    return int(mine.size());
}

bool Transitions::running(TransitionId id) const {
    return std::any_of(items_.begin(), items_.end(), [&](auto& i) { return i.id == id; });
}

// Start values are read here and not in to(): if x goes from 0 to 50 during the delay, the
// movement starts at 50. The channels hold the plain pointer o, so the caller must lock the object
// for as long as it uses them.
void Transitions::begin(Item& it, DisplayObject* o) {
    it.started = true;
    auto add = [&](const std::optional<float>& target, std::function<float()> get, std::function<void(float)> set) {
        // A property without a target gets no channel and is left alone.
        if (target) it.channels.push_back({get, set, get(), *target});
    };
    if (o) {
        add(
            it.props.x, [o] { return o->x; }, [o](float v) { o->x = v; });
        add(
            it.props.y, [o] { return o->y; }, [o](float v) { o->y = v; });
        add(
            it.props.alpha, [o] { return o->alpha; }, [o](float v) { o->alpha = v; });
        add(
            it.props.xScale, [o] { return o->xScale; }, [o](float v) { o->xScale = v; });
        add(
            it.props.yScale, [o] { return o->yScale; }, [o](float v) { o->yScale = v; });
        add(
            it.props.rotation, [o] { return o->rotation; }, [o](float v) { o->rotation = v; });
        add(
            it.props.width, [o] { return o->width(); }, [o](float v) { o->setWidth(v); });
        add(
            it.props.height, [o] { return o->height(); }, [o](float v) { o->setHeight(v); });
        add(
            it.props.desaturate, [o] { return o->desaturate; }, [o](float v) { o->desaturate = v; });
    }
    for (auto& v : it.props.values)
        if (v.get && v.set) it.channels.push_back({v.get, v.set, v.get(), v.to});
    // Comes last because the callback may change items_, after which the reference to an item
    // stored there can no longer be relied on.
    if (it.opts.onStart) it.opts.onStart();
}

void Transitions::step() {
    const int64_t now = clock_.uptimeMs();
    std::vector<std::function<void()>> done;
    // Callbacks may add or cancel transitions: walk by id over a snapshot of ids.
    std::vector<TransitionId> ids;
    ids.reserve(items_.size());
    // Transitions added by an onStart during this step are not in the snapshot and wait for the
    // next one.
    for (auto& i : items_) ids.push_back(i.id);
    std::vector<TransitionId> finished;
    for (TransitionId id : ids) {
        auto itp = std::find_if(items_.begin(), items_.end(), [&](auto& i) { return i.id == id; });
        if (itp == items_.end()) continue;
        std::shared_ptr<DisplayObject> keep;
        if (itp->hasObj) {
            keep = itp->obj.lock();
            if (!keep) {
                // The target is gone: the item is dropped without its onComplete.
                finished.push_back(id);
                continue;
            }
        }
        if (now < itp->start) continue;
        if (!itp->started) {
            begin(*itp, keep.get());
            // onStart may have added or cancelled items and so moved them within the vector; the
            // old iterator must not be used again.
            itp = std::find_if(items_.begin(), items_.end(), [&](auto& i) { return i.id == id; });
            if (itp == items_.end()) continue;  // cancelled by onStart
        }
        Item& it = *itp;
        int64_t elapsed = now - it.start;
        bool end = elapsed >= it.opts.time;
        const Easing& e = it.opts.easing;
        for (auto& c : it.channels) {
            // The last step writes the target itself, whatever the easing would give. Before that,
            // with start 1000, time 200 and now 1050, a linear change from 10 to 30 gives 15.
            float v = end ? c.to
                          : (e ? e(float(elapsed), float(it.opts.time), c.from, c.to - c.from)
                               : easing::linear(float(elapsed), float(it.opts.time), c.from, c.to - c.from));
            c.set(v);
        }
        if (end) {
            if (it.opts.onComplete) done.push_back(it.opts.onComplete);
            finished.push_back(id);
        }
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](auto& i) {
                                    return std::find(finished.begin(), finished.end(), i.id) != finished.end();
                                }),
                 items_.end());
    // Run after the erase, so inside onComplete the item no longer counts as running and a new
    // transition on the same object can be queued.
    for (auto& f : done) f();
}

// The earliest moment, on the clock's scale, at which an item starts or ends; -1 when there are no
// items. An item started at 1000 with time 200 counts as 1200, one still waiting counts by its
// start.
int64_t Transitions::nextEvent() const {
    int64_t best = -1;
    for (auto& i : items_) {
        int64_t t = i.started ? i.start + i.opts.time : i.start;
        if (best < 0 || t < best) best = t;
    }
    return best;
}

}  // namespace eng
