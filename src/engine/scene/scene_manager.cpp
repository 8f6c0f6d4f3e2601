/*
 * Builds scenes from registered factories, moves between them with tweened effects, and ends the
 * timers and listeners they leave behind. gotoScene prepares both scenes and starts the tweens;
 * the incoming one's completion runs finishGoto, which makes the closing didHide and didShow
 * calls. An overlay takes a similar path outside the scene map, one at a time. The effects share
 * one tag, and busy_ counts scene changes and incoming overlays still to complete, so a new scene
 * change can finish them first.
 */
#include "engine/scene/scene_manager.h"
#include "engine/anim/transitions.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/timers.h"
#include "engine/display/stage.h"

namespace eng {

static const char* kSceneTag = "engine.scene";

// One token for each lifetime, indexed by Until. Guarded callbacks hold weak pointers to it, so
// replacing a token is enough to void them.
Scene::Scene() : tokens_{std::make_shared<int>(0), std::make_shared<int>(0)} {}

Scene::~Scene() {
    // Normally ended by the manager already; this covers a scene dropped some other way.
    if (timers_) endLifetime(Until::destroy);
}

void Scene::attach(Timers& timers, Events* events) {
    timers_ = &timers;
    events_ = events;
}

// Ids of timers that have run out stay behind until the next one kept prunes them.
TimerId Scene::keep(TimerId id, Until until) {
    auto& ids = owned_[int(until)].timers;
    std::erase_if(ids, [this](TimerId t) { return !timers_->pending(t); });
    ids.push_back(id);
    return id;
}

// timers_ is null before attach and again once the destroy lifetime has ended, so a call made from
// the scene's constructor or from destroy() plans nothing and returns 0.
TimerId Scene::scheduleOnce(int64_t delayMs, std::function<void()> fn, Until until) {
    return timers_ ? keep(timers_->after(delayMs, std::move(fn)), until) : 0;
}

TimerId Scene::schedule(int64_t periodMs, std::function<void(int)> fn, int count, Until until) {
    return timers_ ? keep(timers_->every(periodMs, std::move(fn), count), until) : 0;
}

void Scene::unschedule(TimerId id) {
    if (timers_ && id) timers_->cancel(id);
}

ListenerId Scene::listen(const std::string& event, std::function<void(const nlohmann::json&)> fn, Until until) {
    if (!events_) return 0;
    ListenerId id = events_->add(event, std::move(fn));
    owned_[int(until)].listeners.push_back(id);
    return id;
}

void Scene::unlisten(ListenerId id) {
    if (!events_ || !id) return;
    events_->remove(id);
    // The lifetime the listener was kept under is not known here, so both lists are searched.
    for (auto& o : owned_) std::erase(o.listeners, id);
}

void Scene::endLifetime(Until until) {
    // Ending hide runs only index 0; ending destroy runs 0 and then 1. A fresh token after hide
    // lets a scene that is shown again make new guards.
    for (int k = int(Until::hide); k <= int(until); ++k) {
        Owned& o = owned_[k];
        if (timers_)
            for (TimerId id : o.timers) timers_->cancel(id);
        if (events_)
            for (ListenerId id : o.listeners) events_->remove(id);
        o = {};
        // The old token's guards go void; after destroy, so does every later one.
        tokens_[k] = until == Until::destroy ? nullptr : std::make_shared<int>(0);
    }
    if (until == Until::destroy) {
        // With the pointers cleared, the destructor does not end the lifetimes a second time.
        timers_ = nullptr;
        events_ = nullptr;
    }
}

// The content size is held by reference, so each effect uses the size at the moment it starts.
// Both floats must outlive the manager.
SceneManager::SceneManager(Stage& stage, Transitions& tr, Timers& timers, float& cw, float& ch, Events* events)
    : stage_(stage), tr_(tr), timers_(timers), events_(events), cw_(cw), ch_(ch) {}

SceneManager::~SceneManager() {
    if (overlay_) {
        destroyScene(*overlay_);
        overlay_.reset();
    }
    // The scenes are all still in the map while destroy() runs on each, and are freed only
    // afterwards. They get no willHide or didHide on this path.
    for (auto& [n, s] : scenes_) destroyScene(*s);
    scenes_.clear();
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name, const SceneFactory& factory) {
    auto s = factory();
    s->name_ = name;
    // Attached before create() is called, so create can already schedule and listen.
    s->attach(timers_, events_);
    return s;
}

void SceneManager::startHiding(Scene& s) {
    s.endLifetime(Until::hide);
    s.willHide();
}

void SceneManager::destroyScene(Scene& s) {
    s.endLifetime(Until::destroy);
    s.destroy();
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

Scene* SceneManager::currentScene() const { return scene(current_); }

Scene* SceneManager::scene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SceneManager::loadedScenes() const {
    std::vector<std::string> v;
    for (auto& [n, s] : scenes_) v.push_back(n);
    return v;
}

// Runs an effect on a scene view; `done` runs when it ends (at once for no effect).
static void runEffect(Transitions& tr, const GroupPtr& view, const std::string& effect, int64_t time, bool in, float cw,
                      float ch, int64_t delay, std::function<void()> done) {
    TweenProps p;
    TweenOptions o;
    o.time = time;
    o.delay = delay;
    o.tag = kSceneTag;
    o.onComplete = std::move(done);
    // An incoming view is put outside the content and tweened to 0, an outgoing one leaves from
    // where it is. With cw 1280, slideLeft brings the new view from 1280 to 0 while the old one
    // goes from 0 to -1280.
    if (effect == "slideLeft") {
        if (in) {
            view->x = cw;
            p.x = 0;
        } else p.x = -cw;
    } else if (effect == "slideRight") {
        if (in) {
            view->x = -cw;
            p.x = 0;
        } else p.x = cw;
    } else if (effect == "fromBottom") {
        if (in) {
            view->y = ch;
            p.y = 0;
        } else p.y = ch;
    } else if (effect == "fromTop") {
        if (in) {
            view->y = -ch;
            p.y = 0;
        } else p.y = -ch;
    } else if (effect == "fade" || effect == "crossFade") {
        if (in) {
            view->alpha = 0;
            p.alpha = 1;
        } else p.alpha = 0;
    } else {
        o.time = 0;
        // Without a delay `done` runs inside this call, so a scene change with no effect is
        // finished before gotoScene returns. With one, an empty tween of zero length does the
        // waiting.
        if (delay <= 0) {
            if (o.onComplete) o.onComplete();
            return;
        }
    }
    tr.to(view, p, o);
}

bool SceneManager::gotoScene(const std::string& name, const SceneOptions& opts) {
    auto f = factories_.find(name);
    if (f == factories_.end()) {
        logWarning("scenes", "no scene named " + name);
        return false;
    }
    // A change during an effect: the running effect ends now.
    if (busy_ > 0) tr_.completeTag(kSceneTag);
    // Read only after the running effect was ended, since callbacks run by its completion may
    // change the current scene.
    std::string from = current_;
    if (from == name) {
        // The same scene again: the old one goes away first, a new one is built.
        Scene* old = currentScene();
        startHiding(*old);
        old->didHide();
        removeScene(name);
        from.clear();
    }
    // A scene left hidden by an earlier change is still in the map and is reused, without another
    // create().
    Scene* to = scene(name);
    bool fresh = false;
    if (!to) {
        auto s = build(name, f->second);
        to = s.get();
        scenes_[name] = std::move(s);
        fresh = true;
    }
    GroupPtr toView = to->viewPtr();
    // An effect animates a single property, so the others must already be at rest.
    toView->x = 0;
    toView->y = 0;
    toView->alpha = 1;
    toView->visible = true;
    stage_.scenes().insert(toView);  // on top of the scene it replaces
    nlohmann::json params = opts.params.is_null() ? nlohmann::json::object() : opts.params;
    if (fresh) {
        ++made_;
        to->create(params);
    }
    Scene* fromScene = from.empty() ? nullptr : scene(from);
    if (fromScene) startHiding(*fromScene);
    to->willShow(params);
    // Set before the effect starts: during it, current() already names the incoming scene.
    current_ = name;

    ++busy_;
    // Captures names, not pointers, because either scene may be removed before the effect ends.
    // finishGoto looks them up again.
    auto finish = [this, from, name, params] { finishGoto(from, name, params); };
    std::string effect = opts.time > 0 ? opts.effect : "none";
    if (!fromScene) {
        runEffect(tr_, toView, effect, opts.time, true, cw_, ch_, 0, finish);
        return true;
    }
    GroupPtr fromView = fromScene->viewPtr();
    if (effect == "fade") {
        // Out, then in, each in half the time.
        int64_t half = opts.time / 2;
        // The new view lies on top, so it stays transparent until the old one has faded. A time of
        // 501 gives 250 out and 251 in.
        toView->alpha = 0;
        runEffect(tr_, fromView, effect, half, false, cw_, ch_, 0, nullptr);
        TweenProps p;
        p.alpha = 1;
        TweenOptions o;
        o.time = opts.time - half;
        o.delay = half;
        o.tag = kSceneTag;
        o.onComplete = finish;
        tr_.to(toView, p, o);
    } else {
        // Only the incoming effect carries `finish`, so busy_ goes down once for each change.
        runEffect(tr_, fromView, effect, opts.time, false, cw_, ch_, 0, nullptr);
        runEffect(tr_, toView, effect, opts.time, true, cw_, ch_, 0, finish);
    }
    return true;
}

void SceneManager::finishGoto(const std::string& from, const std::string& to, const nlohmann::json& params) {
    --busy_;
    if (Scene* f = from.empty() ? nullptr : scene(from)) {
        // A scene that has become current again by now keeps its view on screen.
        if (from != current_) {
            auto v = f->viewPtr();
            // A tween still running on the old view would overwrite the values reset below.
            tr_.cancelObject(v.get());
            v->visible = false;
            v->x = 0;
            v->y = 0;
            v->alpha = 1;
            ++gone_;
        }
        f->didHide();
    }
    if (Scene* t = scene(to)) t->didShow(params);
}

bool SceneManager::showOverlay(const std::string& name, const SceneOptions& opts) {
    auto f = factories_.find(name);
    if (f == factories_.end()) {
        logWarning("scenes", "no overlay named " + name);
        return false;
    }
    // With the default arguments this completes at once: the old overlay is destroyed and the
    // current scene has had overlayHidden before the new one is built.
    if (overlay_) hideOverlay();
    overlay_ = build(name, f->second);
    overlayModal_ = opts.isModal;
    GroupPtr v = overlay_->viewPtr();
    stage_.overlays().insert(v);
    nlohmann::json params = opts.params.is_null() ? nlohmann::json::object() : opts.params;
    overlay_->create(params);
    overlay_->willShow(params);
    Scene* ov = overlay_.get();
    ++busy_;
    runEffect(tr_, v, opts.time > 0 ? opts.effect : "none", opts.time, true, cw_, ch_, 0, [this, ov, params] {
        --busy_;
        // An overlay hidden or replaced during its effect is no longer overlay_ and gets no
        // didShow, though busy_ still goes down.
        if (overlay_.get() == ov) ov->didShow(params);
    });
    return true;
}

void SceneManager::hideOverlay(const std::string& effect, int64_t time, const nlohmann::json& result) {
    if (!overlay_) return;
    // overlay_ is empty from here on, so another overlay can be shown while this one leaves.
    // Shared ownership keeps the scene alive until the effect ends and makes the callback
    // copyable, as std::function requires.
    std::shared_ptr<Scene> ov(std::move(overlay_));
    overlayModal_ = false;
    std::string name = ov->name_;
    startHiding(*ov);
    auto done = [this, ov, name, result] {
        ov->didHide();
        destroyScene(*ov);
        ov->viewPtr()->removeSelf();
        ++gone_;
        // The result goes to the scene that is current when the effect ends, not when hiding
        // began.
        if (Scene* s = currentScene()) s->overlayHidden(name, result);
    };
    runEffect(tr_, ov->viewPtr(), time > 0 ? effect : "none", time, false, cw_, ch_, 0, done);
}

void SceneManager::removeScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    // Out of the map before destroy() runs, so a lookup from there no longer finds it. The object
    // itself lives until this method returns.
    std::unique_ptr<Scene> s = std::move(it->second);
    scenes_.erase(it);
    tr_.cancelObject(s->view_.get());
    destroyScene(*s);
    s->view_->removeSelf();
    ++gone_;
    if (current_ == name) current_.clear();
}

void SceneManager::removeHidden() {
    // Names are collected first because removeScene erases from the map being walked.
    std::vector<std::string> names;
    for (auto& [n, s] : scenes_)
        if (n != current_) names.push_back(n);
    for (auto& n : names) removeScene(n);
}

}  // namespace eng
