#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"

namespace eng {

class Stage;
class Transitions;
class Timers;
class SceneManager;

// A screen of the game. The manager calls, in this order for a scene change from A to B:
// B.create (new scene), A.willHide, B.willShow, the effect, A.didHide, B.didShow.
// destroy comes when the scene is removed.
class Scene {
public:
    virtual ~Scene() = default;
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
private:
    friend class SceneManager;
    GroupPtr view_ = std::make_shared<Group>();
    std::string name_;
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
    SceneManager(Stage& stage, Transitions& tr, Timers& timers, float& contentW, float& contentH);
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

private:
    void finishGoto(const std::string& from, const std::string& to, const nlohmann::json& params);
    Stage& stage_;
    Transitions& tr_;
    Timers& timers_;
    float& cw_;
    float& ch_;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::string current_;
    std::unique_ptr<Scene> overlay_;
    bool overlayModal_ = false;
    int busy_ = 0;
};

}  // namespace eng
