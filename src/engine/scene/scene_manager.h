#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"

namespace eng {

class Stage;
class Transitions;
class Timers;
class Events;
class SceneManager;
using TimerId = uint64_t;
using ListenerId = uint64_t;

// How long a scene's timer, listener or guarded callback lives: until the scene starts to hide
// (just before willHide), or until it is destroyed. Either way it ends at destroy.
enum class Until { hide, destroy };

// A screen of the game. The manager calls, in this order for a scene change from A to B:
// B.create (new scene), A.willHide, B.willShow, the effect, A.didHide, B.didShow.
// destroy comes when the scene is removed.
//
// Deferred work of a scene goes through its own timers and listeners, which the manager cancels
// when their lifetime ends, so a callback never runs on a scene that has left. A callback handed
// to someone else (a popup, a transition, the Back record) is wrapped with `guard` for the same.
class Scene {
public:
    Scene();
    virtual ~Scene();
    Group& view() { return *view_; }
    GroupPtr viewPtr() { return view_; }
    const std::string& sceneName() const { return name_; }
    virtual void create(const nlohmann::json& params) {}
    virtual void willShow(const nlohmann::json& params) {}
    virtual void didShow(const nlohmann::json& params) {}
    virtual void willHide() {}
    virtual void didHide() {}
    virtual void destroy() {}
    // An overlay over this scene has been hidden.
    virtual void overlayHidden(const std::string& overlay, const nlohmann::json& result) {}

    // Fires once after delayMs, unless the lifetime ends first. 0 when the scene has no manager.
    TimerId scheduleOnce(int64_t delayMs, std::function<void()> fn, Until until = Until::hide);
    // Fires every periodMs, `count` times (0 = forever); the callback gets the run number from 1.
    TimerId schedule(int64_t periodMs, std::function<void(int)> fn, int count = 0, Until until = Until::hide);
    void unschedule(TimerId id);
    // An app-wide event heard for the lifetime.
    ListenerId listen(const std::string& event, std::function<void(const nlohmann::json&)> fn,
                      Until until = Until::hide);
    void unlisten(ListenerId id);
    // `fn` as a callable that does nothing (returns a default value) once the lifetime is over.
    template <class F>
    auto guard(F fn, Until until = Until::destroy) {
        return [alive = std::weak_ptr<void>(tokens_[int(until)]), fn = std::move(fn)](auto&&... args) {
            using R = decltype(fn(std::forward<decltype(args)>(args)...));
            if (alive.expired()) {
                if constexpr (std::is_void_v<R>) return;
                else return R{};
            }
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    friend class SceneManager;
    // Cancels the timers and listeners of a lifetime (destroy also ends hide's) and voids its guards.
    void endLifetime(Until until);
    void attach(Timers& timers, Events* events);
    TimerId keep(TimerId id, Until until);
    GroupPtr view_ = std::make_shared<Group>();
    std::string name_;
    Timers* timers_ = nullptr;
    Events* events_ = nullptr;
    struct Owned {
        std::vector<TimerId> timers;
        std::vector<ListenerId> listeners;
    };
    Owned owned_[2];
    std::shared_ptr<int> tokens_[2];
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct SceneOptions {
    std::string effect = "none";  // "none", "fade", "crossFade", "slideLeft", "slideRight", "fromBottom", "fromTop"
    int64_t time = 500;
    nlohmann::json params = nlohmann::json::object();
    bool isModal = true;  // overlays only
};

class SceneManager {
public:
    // `events` may be null: scenes then hear nothing through `listen`.
    SceneManager(Stage& stage, Transitions& tr, Timers& timers, float& contentW, float& contentH,
                 Events* events = nullptr);
    ~SceneManager();
    void registerScene(const std::string& name, SceneFactory factory);
    bool hasScene(const std::string& name) const { return factories_.count(name) != 0; }
    // Goes to a scene; false when no scene of that name is registered.
    bool gotoScene(const std::string& name, const SceneOptions& opts = {});
    bool showOverlay(const std::string& name, const SceneOptions& opts = {});
    // Hides (and destroys) the overlay; `result` is handed to the scene below.
    void hideOverlay(const std::string& effect = "none", int64_t time = 0,
                     const nlohmann::json& result = nlohmann::json::object());
    void removeScene(const std::string& name);
    void removeHidden();  // every scene but the current one
    std::string current() const { return current_; }
    std::string overlay() const { return overlay_ ? overlay_->name_ : ""; }
    Scene* currentScene() const;
    Scene* overlayScene() const { return overlay_.get(); }
    Scene* scene(const std::string& name) const;
    bool modalOverlayShown() const { return overlay_ && overlayModal_; }
    bool transitioning() const { return busy_ > 0; }
    std::vector<std::string> loadedScenes() const;
    // Counts scenes and overlays hidden or removed: what they drew need not be kept.
    uint64_t scenesGone() const { return gone_; }
    // Counts scenes built (every visit builds its scene afresh).
    uint64_t scenesMade() const { return made_; }

private:
    void finishGoto(const std::string& from, const std::string& to, const nlohmann::json& params);
    std::unique_ptr<Scene> build(const std::string& name, const SceneFactory& factory);
    // willHide, after the scene's hide-lifetime ended; destroy, after all of it ended.
    static void startHiding(Scene& s);
    static void destroyScene(Scene& s);
    Stage& stage_;
    Transitions& tr_;
    Timers& timers_;
    Events* events_;
    float& cw_;
    float& ch_;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::string current_;
    std::unique_ptr<Scene> overlay_;
    bool overlayModal_ = false;
    int busy_ = 0;
    uint64_t gone_ = 0;
    uint64_t made_ = 0;
};

}  // namespace eng
