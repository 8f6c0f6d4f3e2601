#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace eng {

using ListenerId = uint64_t;

// App-wide named events. Listeners may be added or removed while an event is dispatched:
// a listener added during dispatch first hears the next dispatch, a removed one is not called again.
class Events {
public:
    using Fn = std::function<void(const nlohmann::json&)>;
    ListenerId add(const std::string& name, Fn fn);
    bool remove(ListenerId id);
    void dispatch(const std::string& name, const nlohmann::json& payload = nlohmann::json::object());
    size_t count(const std::string& name) const;
    // Events sent so far (the loop draws a frame after any).
    uint64_t dispatched() const { return dispatched_; }
private:
    struct Listener {
        ListenerId id;
        std::string name;
        Fn fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId next_ = 1;
    int depth_ = 0;
    uint64_t dispatched_ = 0;
};

}  // namespace eng
