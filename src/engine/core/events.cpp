/*
 * Keeps named listeners in one list and calls those whose name matches, while `depth_` counts the
 * dispatches under way and puts off erasing until the outermost one ends.
 */
#include "engine/core/events.h"
#include <algorithm>

namespace eng {

ListenerId Events::add(const std::string& name, Fn fn) {
    auto l = std::make_shared<Listener>(Listener{next_++, name, std::move(fn)});
    listeners_.push_back(l);
    return l->id;
}

bool Events::remove(ListenerId id) {
    for (auto& l : listeners_)
        if (l->id == id && !l->removed) {
            l->removed = true;
            // While a dispatch runs the entry is only marked; the outermost dispatch sweeps the
            // marked ones out.
            if (depth_ == 0)
                listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                                [](auto& x) { return x->removed; }),
                                 listeners_.end());
            return true;
        }
    return false;
}

void Events::dispatch(const std::string& name, const nlohmann::json& payload) {
    ++dispatched_;
    // Callbacks may grow `listeners_`, so the loop walks a copy; its shared pointers also keep
    // each callback alive while it runs.
    auto snapshot = listeners_;
    ++depth_;
    for (auto& l : snapshot)
        if (!l->removed && l->name == name) l->fn(payload);
    --depth_;
    if (depth_ == 0)
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& x) { return x->removed; }),
                         listeners_.end());
}

size_t Events::count(const std::string& name) const {
    return std::count_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return !l->removed && l->name == name; });
}

}  // namespace eng
